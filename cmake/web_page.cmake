# The web page's program: the same libraries as the native game, with the browser's entry
# point (src/web) in place of main.cpp. scripts/web/build writes the page around its .js.
file(GLOB SALON_WEB_SOURCES CONFIGURE_DEPENDS src/web/*.cpp)
set(SALON_WEB_LINK_OPTIONS
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','cwrap','UTF8ToString','stringToUTF8','lengthBytesUTF8','addRunDependency','removeRunDependency']"
  -lidbfs.js
  "--embed-file=${CMAKE_SOURCE_DIR}/src/content/scripts/demo.txt@/salon/demo.txt"
  "--js-library=${CMAKE_SOURCE_DIR}/src/web/salon_library.js")

add_executable(salon_web ${SALON_WEB_SOURCES})
target_include_directories(salon_web PRIVATE ${SALON_web_INCLUDE_ROOT})
target_link_libraries(salon_web PRIVATE salon_app SDL2::SDL2)
target_link_options(salon_web PRIVATE ${SALON_WEB_LINK_OPTIONS})
set_target_properties(salon_web PROPERTIES OUTPUT_NAME salon SUFFIX ".js"
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/src/web/salon_library.js")

# The built-in demo plays in the page one frame at a time: each frame of a script yields to
# the browser, which needs the program's stack saved and restored (asyncify). That costs size
# and speed, so it is a second program the page loads only for ?demo. Only the functions
# between the script runner and a frame are saved and restored: each takes the FrameDriver
# the frames go through (the calls between them are virtual, which asyncify would otherwise
# assume of every indirect call in the program, ten times slower). Those sources are built
# again without exceptions, as a stack cannot be saved across the calls that catch them;
# main is named as well, since the optimiser inlines the script runner into it.
file(GLOB SALON_WEB_SCRIPT_SOURCES CONFIGURE_DEPENDS src/app/script/*.cpp)
add_library(salon_web_demo_frames OBJECT ${SALON_WEB_SOURCES} ${SALON_WEB_SCRIPT_SOURCES})
target_include_directories(salon_web_demo_frames PRIVATE ${SALON_web_INCLUDE_ROOT})
# salon_app for its headers: its own script sources are built again here.
target_link_libraries(salon_web_demo_frames PRIVATE salon_app SDL2::SDL2)
target_compile_definitions(salon_web_demo_frames PRIVATE SALON_WEB_DEMO=1)
target_compile_options(salon_web_demo_frames PRIVATE -fno-exceptions)
add_executable(salon_web_demo $<TARGET_OBJECTS:salon_web_demo_frames>)
target_link_libraries(salon_web_demo PRIVATE salon_app SDL2::SDL2)
target_link_options(salon_web_demo PRIVATE ${SALON_WEB_LINK_OPTIONS} -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['salon_page_next_frame']" -sASYNCIFY_STACK_SIZE=262144
  -sASYNCIFY_IGNORE_INDIRECT=1 "-sASYNCIFY_ADD=['main','*FrameDriver&*']")
set_target_properties(salon_web_demo PROPERTIES OUTPUT_NAME salon-demo SUFFIX ".js"
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/src/web/salon_library.js")
