# Settings of the web build: the libraries scripts/web-deps built with emscripten, and the link
# options that make the program a page's script (file system, content, exported entry points).
# Included from the top CMakeLists.txt when the compiler is emscripten.

set(TARNFOLD_WEB_PREFIX "" CACHE PATH "Install prefix of the libraries built by scripts/web-deps")
if(NOT TARNFOLD_WEB_PREFIX OR NOT EXISTS "${TARNFOLD_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "TARNFOLD_WEB_PREFIX must name the folder scripts/web-deps prints")
endif()
set(TARNFOLD_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf")

# Built for size: a phone downloads every byte of the program before the first frame. -Oz with
# link-time optimisation links a smaller program than -Os does.
set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG")
option(TARNFOLD_WEB_LTO "Link-time optimisation of the game's own code in the web build" ON)
if(TARNFOLD_WEB_LTO)
  add_compile_options(-flto)
  add_link_options(-flto)
endif()

# The game reports bad input by throwing and catching at each step's boundary, so exceptions
# must be caught in the browser too (emscripten leaves that off by default). "wasm" uses the
# WebAssembly exception instructions, "js" emscripten's older scheme through JavaScript.
set(TARNFOLD_WEB_EXCEPTIONS "wasm" CACHE STRING "How the web build throws: wasm or js")
if(TARNFOLD_WEB_EXCEPTIONS STREQUAL "wasm")
  set(web_exceptions -fwasm-exceptions)
else()
  set(web_exceptions -fexceptions)
endif()
add_compile_options(${web_exceptions})
# EM_ASM's JavaScript names its arguments $0, $1... (after the warning set, which -Wpedantic
# would otherwise turn back on).
target_compile_options(tarnfold_warnings INTERFACE -Wno-dollar-in-identifier-extension)
add_link_options(${web_exceptions})

function(tarnfold_web_import name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs "${TARNFOLD_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

# Only the nlohmann folder of the system headers: the whole of /usr/include would mix the
# host's C library into the browser's.
set(web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
if(NOT EXISTS "${web_include}/nlohmann")
  file(CREATE_LINK /usr/include/nlohmann "${web_include}/nlohmann" SYMBOLIC)
endif()
# <coroutine> as emscripten's own C++ library lacks it (see the header); before the system's.
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web-include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_include}")

add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # no threads in the browser build
tarnfold_web_import(SQLite::SQLite3 sqlite3)
set_property(TARGET SQLite::SQLite3 PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${TARNFOLD_WEB_PREFIX}/include")
tarnfold_web_import(box2d::box2d box2d)
set_property(TARGET box2d::box2d PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${TARNFOLD_WEB_PREFIX}/include")
tarnfold_web_import(PkgConfig::SDL2 SDL2_ttf SDL2_image SDL2_mixer freetype SDL2)
set_property(TARGET PkgConfig::SDL2 PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  "${TARNFOLD_WEB_PREFIX}/include/SDL2;${TARNFOLD_WEB_PREFIX}/include")

# The page's program: tarnfold.js, tarnfold.wasm and tarnfold.data (content and font, loaded
# into the in-memory file system before main runs).
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
# The sounds travel as Ogg Vorbis: the music alone is some 0.9 MB as WAV even compressed, and
# a phone downloads every byte. The page's mixer decodes Vorbis with its bundled decoder; the
# audio layer finds "sound/x" as x.wav or x.ogg. A fixed stream serial keeps the bytes (and so
# the service worker's build id) the same from one build to the next.
find_program(TARNFOLD_OGGENC oggenc)
if(NOT TARNFOLD_OGGENC)
  message(FATAL_ERROR "oggenc (vorbis-tools) is missing; run: bash scripts/install-deps --web")
endif()
file(GLOB web_wavs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/sound/*.wav)
set(web_sound_dir "${CMAKE_BINARY_DIR}/web-sound")
set(web_oggs)
foreach(wav ${web_wavs})
  get_filename_component(stem "${wav}" NAME_WE)
  set(ogg "${web_sound_dir}/${stem}.ogg")
  add_custom_command(OUTPUT "${ogg}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${web_sound_dir}"
    COMMAND ${TARNFOLD_OGGENC} -Q -q 4 -s 1 -o "${ogg}" "${wav}"
    DEPENDS "${wav}" VERBATIM)
  list(APPEND web_oggs "${ogg}")
endforeach()
add_custom_target(tarnfold_web_sounds DEPENDS ${web_oggs})

# The fonts travel cut down to the characters the game shows (cmake/web_fonts.py): the language
# tables' letters and the program's symbols, some 300 glyphs of DejaVu's 6000. fontTools comes
# from Debian (python3-fonttools), so Debian's interpreter runs it, not whichever python3 is
# first on the path.
find_program(TARNFOLD_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TARNFOLD_WEB_PYTHON python3)
execute_process(COMMAND "${TARNFOLD_WEB_PYTHON}" -c "import fontTools.subset"
  RESULT_VARIABLE web_fonttools_missing OUTPUT_QUIET ERROR_QUIET)
if(web_fonttools_missing)
  message(FATAL_ERROR "fontTools (python3-fonttools) is missing; run: bash scripts/install-deps --web")
endif()
file(GLOB web_tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/lang/*.txt)
file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
set(web_font_dir "${CMAKE_BINARY_DIR}/web-fonts")
set(web_fonts "${web_font_dir}/DejaVuSans.ttf" "${web_font_dir}/DejaVuSans-Bold.ttf")
add_custom_command(OUTPUT ${web_fonts}
  COMMAND "${TARNFOLD_WEB_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/web_fonts.py" subset
    "${CMAKE_SOURCE_DIR}/content/lang" "${CMAKE_SOURCE_DIR}/src" "${web_font_dir}"
    "${TARNFOLD_FONT_DIR}/DejaVuSans.ttf" "${TARNFOLD_FONT_DIR}/DejaVuSans-Bold.ttf"
  DEPENDS "${CMAKE_CURRENT_LIST_DIR}/web_fonts.py" ${web_tables} ${web_sources}
    "${TARNFOLD_FONT_DIR}/DejaVuSans.ttf" "${TARNFOLD_FONT_DIR}/DejaVuSans-Bold.ttf"
  COMMENT "Cutting the web build's fonts down to the game's characters" VERBATIM)
# The CJK font (Noto Sans CJK's first face) cut to the characters of the tables and the game that
# DejaVu Sans lacks, redrawn with TrueType outlines (the page's FreeType reads no other). It does
# not travel with the program: the page fetches it the first time a text needs it.
set(TARNFOLD_CJK_FONT "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc" CACHE FILEPATH
  "Noto Sans CJK's regular collection (fonts-noto-cjk)")
if(NOT EXISTS "${TARNFOLD_CJK_FONT}")
  message(FATAL_ERROR "Noto Sans CJK (fonts-noto-cjk) is missing; run: bash scripts/install-deps --web")
endif()
set(web_cjk_font "${web_font_dir}/fetched/NotoSansCJK-Regular.ttf")
add_custom_command(OUTPUT "${web_cjk_font}"
  COMMAND "${TARNFOLD_WEB_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/web_fonts.py" fallback
    "${CMAKE_SOURCE_DIR}/content/lang" "${CMAKE_SOURCE_DIR}/src" "${web_cjk_font}"
    "${TARNFOLD_FONT_DIR}/DejaVuSans.ttf" "${TARNFOLD_CJK_FONT}" 0
  DEPENDS "${CMAKE_CURRENT_LIST_DIR}/web_fonts.py" ${web_tables} ${web_sources}
    "${TARNFOLD_FONT_DIR}/DejaVuSans.ttf" "${TARNFOLD_CJK_FONT}"
  COMMENT "Cutting the web build's CJK font down to the game's characters" VERBATIM)
add_custom_target(tarnfold_web_fonts DEPENDS ${web_fonts} "${web_cjk_font}")

function(tarnfold_web_program target)
  # The packaged files are read at link time: a changed level, table or sound links anew.
  file(GLOB_RECURSE packaged CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  add_dependencies(${target} tarnfold_web_sounds tarnfold_web_fonts)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${packaged};${web_oggs};${web_fonts}")
  target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/web_no_demangle.cpp")
  target_link_options(${target} PRIVATE
    # Smaller program, same behaviour: emscripten's small allocator (the game allocates little
    # per frame) and the last optimisation pass repeated until it gains nothing more. (BigInt
    # at the JavaScript boundary saves glue code but costs more in the program than it saves.)
    -sMALLOC=emmalloc
    -sBINARYEN_EXTRA_PASSES=--converge
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString]
    # SDL's 2D renderer needs no WebGL extension: enabling every one the browser offers, as the GL
    # layer does by default, costs a good part of the context's creation on the way to the first
    # frame.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    # SDL's browser audio and timers call these helpers of emscripten's library (read from a
    # file: their names start with a '$', which the build tool would take for its own).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
    # The glossary is for the translators, not the game.
    "SHELL:--exclude-file '*.wav'"
    "SHELL:--exclude-file '*/glossary.txt'"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${web_sound_dir}@/content/sound"
    "SHELL:--preload-file ${web_font_dir}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${web_font_dir}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
endfunction()
