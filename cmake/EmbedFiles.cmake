# Writes a C++ source that holds files as byte arrays, so that a library
# carries them inside itself and finds them without any configuration.
#   cmake -DROOT=<folder> -DFILES=<a|b|...> -DOUTPUT=<file.cpp> -DHEADER=<include>
#         -DNAMESPACE=<ns> -P EmbedFiles.cmake
# FILES are paths relative to ROOT, separated by "|"; each becomes an entry
# {path, bytes, size} of the table returned by EmbeddedFiles() in NAMESPACE.
string(REPLACE "|" ";" files "${FILES}")
set(arrays "")
set(entries "")
set(index 0)
string(REPEAT "0x..," 24 row)  # CMake's expressions have no {n}
foreach(file IN LISTS files)
  file(READ "${ROOT}/${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")
  # A zero after the bytes: no array is empty, and a page reads as a C string too.
  string(APPEND arrays "const unsigned char k${index}[] = {\n    ${bytes}0x00};\n")
  string(APPEND entries "    {\"${file}\", k${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(text "// Made by cmake/EmbedFiles.cmake from the files under ${ROOT}: do not edit.\n")
string(APPEND text "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\nnamespace {\n\n${arrays}\n")
string(APPEND text "const EmbeddedFile kFiles[] = {\n${entries}    {nullptr, nullptr, 0}};\n\n")
string(APPEND text "}  // namespace\n\nconst EmbeddedFile* EmbeddedFiles() {\n  return kFiles;\n}\n\n")
string(APPEND text "}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}" "${text}")
