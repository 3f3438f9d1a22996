# The browser build (configured with emcmake by scripts/web.sh): the libraries come
# from CHUCHU_WEB_LIBS (built from Debian's sources by scripts/web/libs.sh) under the
# names the native build finds with pkg-config, and the game links into
# site/chuchu.{html,js,wasm,data}, the page copied to site/index.html.

set(CHUCHU_WEB_LIBS "${CMAKE_BINARY_DIR}/libs" CACHE PATH "The browser build's libraries (include/ and lib/)")
set(CHUCHU_WEB_SPEECH "${CMAKE_SOURCE_DIR}/build/release/generated-data/speech" CACHE PATH
    "The spoken texts made by the native build (tools/voces), packed with the data")
if(NOT EXISTS "${CHUCHU_WEB_LIBS}/.complete")
  message(FATAL_ERROR "${CHUCHU_WEB_LIBS}: no complete set of the browser build's libraries (run bash scripts/web.sh)")
endif()
set(web_inc "${CHUCHU_WEB_LIBS}/include")
set(web_lib "${CHUCHU_WEB_LIBS}/lib")

# Every library the native build finds, as a target of the same name.
function(chuchu_web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDE;LIBS;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(dirs "${web_inc}")
  foreach(d IN LISTS arg_INCLUDE)
    list(APPEND dirs "${web_inc}/${d}")
  endforeach()
  set(libs)
  foreach(l IN LISTS arg_LIBS)
    list(APPEND libs "${web_lib}/lib${l}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${dirs}"
                        INTERFACE_LINK_LIBRARIES "${libs}" INTERFACE_LINK_OPTIONS "${arg_LINK}")
endfunction()

chuchu_web_library(PkgConfig::SDL2 INCLUDE SDL2 LIBS SDL2)
chuchu_web_library(PkgConfig::BULLET INCLUDE bullet LIBS bullet)
chuchu_web_library(PkgConfig::OPENAL LINK -lopenal)
chuchu_web_library(PkgConfig::FREETYPE INCLUDE freetype2 LIBS freetype)
chuchu_web_library(PkgConfig::HARFBUZZ INCLUDE harfbuzz LIBS harfbuzz freetype)
# No fontconfig and no librsvg in the browser: src/platform/web/ stands in for them.
chuchu_web_library(PkgConfig::FONTCONFIG)
chuchu_web_library(PkgConfig::RSVG)
chuchu_web_library(PkgConfig::GLES LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3)
chuchu_web_library(PkgConfig::PNG LIBS png z)
chuchu_web_library(PkgConfig::VORBISFILE LIBS vorbisfile vorbis ogg)
chuchu_web_library(nlohmann_json::nlohmann_json)
chuchu_web_library(glm::glm)

# -O2: smaller and quicker to build than -O3, and no LTO.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-O2")

# libc++ 13 lacks <coroutine> and floating-point to_chars: small stand-ins.
include_directories(BEFORE "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/web/compat/WebCharconv.h")
add_link_options(-fexceptions)

# After the layers and the program exist: the web variants in, the native ones out,
# the link and the data package.
function(chuchu_web_finish)
  set_source_files_properties("${CMAKE_SOURCE_DIR}/src/platform/render/SvgPictures.cpp" PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(chuchu_core PRIVATE "${CMAKE_SOURCE_DIR}/src/platform/web/WebStorage.cpp")
  target_sources(chuchu_present PRIVATE "${CMAKE_SOURCE_DIR}/src/platform/web/SvgPicturesWeb.cpp")

  # The fonts, cut down to the characters the game writes.
  set(fonts "${CMAKE_BINARY_DIR}/web-data/fonts")
  file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.h"
       "${CMAKE_SOURCE_DIR}/data/*.json" "${CMAKE_SOURCE_DIR}/data/*.svg")
  add_custom_command(OUTPUT "${fonts}/.made"
                     COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/web/fonts.sh" "${CMAKE_SOURCE_DIR}" "${fonts}"
                     COMMAND "${CMAKE_COMMAND}" -E touch "${fonts}/.made"
                     DEPENDS ${text_sources} "${CMAKE_SOURCE_DIR}/scripts/web/fonts.sh"
                             "${CMAKE_SOURCE_DIR}/scripts/web/font-chars.py"
                     COMMENT "Cutting the fonts down to the game's characters (hb-subset)" VERBATIM)
  add_custom_target(chuchu_web_fonts DEPENDS "${fonts}/.made")
  add_dependencies(chuchu chuchu_web_fonts)

  if(NOT EXISTS "${CHUCHU_WEB_SPEECH}/en/index.json")
    message(FATAL_ERROR "${CHUCHU_WEB_SPEECH}: no spoken texts (the native build makes them: chuchu_speech)")
  endif()
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/*" "${CHUCHU_WEB_SPEECH}/*")

  set(site "${CMAKE_BINARY_DIR}/site")
  set(shell "${CMAKE_SOURCE_DIR}/web/shell.html")
  # Debian's emcc 3.1.6 crashes in its HTML minifier on any page, ours or its own.
  if(EXISTS "${shell}")
    set(shell_option -sMINIFY_HTML=0 "SHELL:--shell-file ${shell}")
  else()
    set(shell_option -sMINIFY_HTML=0)
    set(shell)
  endif()
  set_target_properties(chuchu PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${site}")
  # The frame loop waits with emscripten_sleep (ASYNCIFY); a --play or --frames run ends
  # with exit(), whose status reaches Module.onExit (EXIT_RUNTIME).
  target_link_options(chuchu PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:-sEXPORTED_RUNTIME_METHODS=FS,callMain,UTF8ToString" ${shell_option}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${fonts}@/data/fonts"
    "SHELL:--preload-file ${CHUCHU_WEB_SPEECH}@/data/speech"
    "SHELL:--exclude-file *.made" "SHELL:--exclude-file .chars.txt")
  # Debian's emcc finds its JavaScript tools (acorn) only through NODE_PATH.
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY RULE_LAUNCH_LINK
               "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
  set_property(TARGET chuchu APPEND PROPERTY LINK_DEPENDS ${data_files} ${shell} "${fonts}/.made")
  add_custom_command(TARGET chuchu POST_BUILD
                     COMMAND "${CMAKE_COMMAND}" -E copy "${site}/chuchu.html" "${site}/index.html" VERBATIM)
endfunction()
