# Installs the game like any Linux desktop game (GNUInstallDirs): the program in bin/, its
# data in share/chuchu, a desktop entry, hicolor icons rendered from data/ui/icono.svg, an
# AppStream metainfo file and a man page; CPack makes a .deb of the same.
include(GNUInstallDirs)

# The desktop entry, the icons and the metainfo file are named after the store identifier.
set(CHUCHU_APP_ID "${CHUCHU_PACKAGE_ID}")
set(CHUCHU_HOMEPAGE "https://chuchu.example.org" CACHE STRING "Home page of the game (metadata and package)")
set(CHUCHU_MAINTAINER "The chuchu developers <maintainers@chuchu.example.org>" CACHE STRING
    "Maintainer of the Debian package")
set(CHUCHU_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/chuchu")
set(CHUCHU_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(CHUCHU_ICON_SVG "${CMAKE_SOURCE_DIR}/data/ui/icono.svg")
# Build steps that make data files put them here; they are installed beside data/.
set(CHUCHU_GENERATED_DATA_DIR "${CMAKE_BINARY_DIR}/generated-data")
set(packaging "${CMAKE_SOURCE_DIR}/packaging")
set(staged "${CMAKE_BINARY_DIR}/packaging")

# The checks on the installed files and on the .deb: a Release build's tests; packaging
# means nothing in a sanitizer build.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT CHUCHU_SANITIZE)
  set(install_checks_default ON)
else()
  set(install_checks_default OFF)
endif()
option(CHUCHU_INSTALL_CHECKS "Test the installed files and the .deb (desktop-file-utils, appstream, lintian)"
       ${install_checks_default})

# The installed program looks for its data at the same place relative to itself, so that
# a moved prefix or a package unpacked anywhere still finds it.
file(RELATIVE_PATH CHUCHU_INSTALLED_DATA "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/chuchu")
set_property(SOURCE "${CMAKE_SOURCE_DIR}/src/platform/app/DataFolder.cpp" APPEND PROPERTY
             COMPILE_DEFINITIONS "CHUCHU_INSTALLED_DATA=\"${CHUCHU_INSTALLED_DATA}\"")

# A release needs its entry in the Debian changelog and in the metainfo file.
file(STRINGS "${packaging}/changelog" changelog_head LIMIT_COUNT 1)
file(READ "${packaging}/chuchu.metainfo.xml.in" metainfo_text)
string(FIND "${metainfo_text}" "<release version=\"${PROJECT_VERSION}\"" metainfo_release)
if(NOT changelog_head MATCHES "^chuchu \\(${PROJECT_VERSION}\\) " OR metainfo_release EQUAL -1)
  message(FATAL_ERROR "version ${PROJECT_VERSION} needs its entry at the top of packaging/changelog "
                      "and a <release> in packaging/chuchu.metainfo.xml.in")
endif()

configure_file("${packaging}/chuchu.desktop.in" "${staged}/${CHUCHU_APP_ID}.desktop" @ONLY)
configure_file("${packaging}/chuchu.metainfo.xml.in" "${staged}/${CHUCHU_APP_ID}.metainfo.xml" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/docs/chuchu.6" "${staged}/chuchu.6" @ONLY)

# Manual page and changelog gzipped the Debian way (-n: no time stamp, so builds are repeatable).
set(compressed)
foreach(pair "${staged}/chuchu.6|${staged}/chuchu.6.gz" "${packaging}/changelog|${staged}/changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT "${to}" COMMAND gzip -9n -c "${from}" > "${to}" DEPENDS "${from}" VERBATIM)
  list(APPEND compressed "${to}")
endforeach()

find_program(CHUCHU_RSVG_CONVERT rsvg-convert)
set(icons)
if(CHUCHU_RSVG_CONVERT)
  foreach(size IN LISTS CHUCHU_ICON_SIZES)
    set(png "${staged}/icons/${size}x${size}/${CHUCHU_APP_ID}.png")
    add_custom_command(OUTPUT "${png}"
                       COMMAND "${CMAKE_COMMAND}" -E make_directory "${staged}/icons/${size}x${size}"
                       COMMAND "${CHUCHU_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${CHUCHU_ICON_SVG}"
                       DEPENDS "${CHUCHU_ICON_SVG}" VERBATIM)
    list(APPEND icons "${png}")
  endforeach()
elseif(CHUCHU_INSTALL_CHECKS)
  message(FATAL_ERROR "rsvg-convert (librsvg2-bin) renders the icons; install it or set CHUCHU_INSTALL_CHECKS=OFF")
else()
  message(WARNING "rsvg-convert (librsvg2-bin) not found: only the scalable icon is installed")
endif()
add_custom_target(chuchu_install_files ALL DEPENDS ${compressed} ${icons})

install(TARGETS chuchu RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/" DESTINATION "${CHUCHU_INSTALL_DATADIR}")
install(DIRECTORY "${CHUCHU_GENERATED_DATA_DIR}/" DESTINATION "${CHUCHU_INSTALL_DATADIR}" OPTIONAL)
install(FILES "${staged}/${CHUCHU_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${staged}/${CHUCHU_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CHUCHU_ICON_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${CHUCHU_APP_ID}.svg")
foreach(png IN LISTS icons)
  get_filename_component(folder "${png}" DIRECTORY)
  get_filename_component(size "${folder}" NAME)
  install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps")
endforeach()
install(FILES "${staged}/chuchu.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${packaging}/copyright" "${staged}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The .deb: `cmake --build build/release --target package`, or cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chuchu)
set(CPACK_PACKAGE_VENDOR "The chuchu developers")
set(CPACK_PACKAGE_CONTACT "${CHUCHU_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "toy-train game for young children")
set(CPACK_PACKAGE_DESCRIPTION
    "A touch-screen game for children aged 3 to 6: drive a little steam locomotive\n"
    "over a toy layout with big buttons, couple the wagons by bumping into them and\n"
    "bring the train to rest on the destination in the order the level asks for.\n"
    "Seven levels, texts in eleven languages.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CHUCHU_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from dpkg-shlibdeps; EGL (loaded by SDL), the GL driver and the fonts are
# opened at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgl1-mesa-dri, fonts-noto-core, fonts-noto-cjk, fonts-dejavu-core")
set(CPACK_PRE_BUILD_SCRIPTS "${packaging}/cpack-games.cmake")
set(CPACK_CHUCHU_BINDIR "${CMAKE_INSTALL_BINDIR}")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

if(CHUCHU_TESTS AND CHUCHU_INSTALL_CHECKS)
  foreach(tool desktop-file-validate appstreamcli lintian dpkg-shlibdeps)
    find_program(tool_path_${tool} ${tool})
    if(NOT tool_path_${tool})
      message(FATAL_ERROR "${tool} is needed by the install checks (scripts/install-deps.sh installs it); "
                          "or set CHUCHU_INSTALL_CHECKS=OFF")
    endif()
  endforeach()
  set(checks "${CMAKE_SOURCE_DIR}/tests/install")
  add_test(NAME install_prefix
           COMMAND "${checks}/check-prefix.sh" "${CMAKE_BINARY_DIR}" "${CHUCHU_APP_ID}" ${CHUCHU_ICON_SIZES})
  add_test(NAME install_deb COMMAND "${checks}/check-deb.sh" "${CMAKE_BINARY_DIR}" "${CHUCHU_APP_ID}")
endif()
