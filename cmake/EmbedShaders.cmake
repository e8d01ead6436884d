# cmake -DOUT=header -DSHADERS="a.glsl|b.glsl|..." -P EmbedShaders.cmake
# Writes the shader sources into one header, each as `kName` (the file's name without .glsl),
# so the program carries them and no file is read when it runs.
string(REPLACE "|" ";" files "${SHADERS}")
set(text "#pragma once\n// Made by cmake/EmbedShaders.cmake from engine/render/shaders/*.glsl: do not edit.\n\nnamespace engine::shaders {\n")
foreach(f ${files})
  get_filename_component(name ${f} NAME_WE)
  file(READ ${f} body)
  string(FIND "${body}" ")glsl\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${f} holds the text that ends the string it is embedded in")
  endif()
  string(APPEND text "inline constexpr const char k${name}[] = R\"glsl(${body})glsl\";\n")
endforeach()
string(APPEND text "}  // namespace engine::shaders\n")
file(WRITE ${OUT} "${text}")
