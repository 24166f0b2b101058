# The web build's libraries: the compiled ones from scripts/web/build-deps (SALON_WEB_DEPS),
# the header-only ones from the machine's Debian -dev packages. Each gets the target name the
# native build's find_package/pkg-config gives it, so the rest of CMakeLists.txt is shared.
if(NOT SALON_WEB_DEPS OR NOT EXISTS "${SALON_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "SALON_WEB_DEPS must name the prefix scripts/web/build-deps printed")
endif()

# Only the header-only libraries' own folders: the machine's /usr/include as a whole would
# put the native C library's headers before emscripten's.
set(SALON_WEB_HEADERS "${CMAKE_BINARY_DIR}/header-only")
file(MAKE_DIRECTORY "${SALON_WEB_HEADERS}")
foreach(dir glm nlohmann)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/bootstrap installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${SALON_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()

function(salon_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
endfunction()

set(d "${SALON_WEB_DEPS}")
salon_web_target(glm::glm INCLUDES "${SALON_WEB_HEADERS}")
salon_web_target(nlohmann_json::nlohmann_json INCLUDES "${SALON_WEB_HEADERS}")
salon_web_target(PkgConfig::STB INCLUDES /usr/include/stb)
salon_web_target(SDL2::SDL2 INCLUDES "${d}/include/SDL2" LIBS "${d}/lib/libSDL2.a")
# GLES and EGL are emscripten's own (WebGL underneath).
salon_web_target(PkgConfig::GLES)
salon_web_target(PkgConfig::EGL)
salon_web_target(PkgConfig::BULLET INCLUDES "${d}/include/bullet"
  LIBS "${d}/lib/libBulletDynamics.a;${d}/lib/libBulletCollision.a;${d}/lib/libLinearMath.a")
salon_web_target(PkgConfig::SPNG INCLUDES "${d}/include" LIBS "${d}/lib/libspng.a;${d}/lib/libz.a")
salon_web_target(PkgConfig::DEFLATE INCLUDES "${d}/include" LIBS "${d}/lib/libdeflate.a")
salon_web_target(PkgConfig::ISAL INCLUDES "${d}/include" LIBS "${d}/lib/libisal.a")

# Its standard library still has the coroutine types only in <experimental/coroutine>
# (platform/coroutine.h), which its compiler marks as going away in later releases.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Exceptions are caught where the settings file is read (a damaged file is set aside).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
