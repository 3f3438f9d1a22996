# Run by CPack on the staged files of the .deb: Debian keeps a game's program in /usr/games.
# Its data stay in /usr/share/chuchu, found as ../share/chuchu from there as from /usr/bin.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_CHUCHU_BINDIR STREQUAL "bin")
  set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${usr}/bin/chuchu" "${usr}/games/chuchu")
  file(GLOB left "${usr}/bin/*")
  if(NOT left)
    file(REMOVE_RECURSE "${usr}/bin")
  endif()
endif()
