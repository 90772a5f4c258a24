# The folders of src/ as libraries, bottom first:
#   model, platform  <  platform/http  <  platform/browser  <  sources, publishers  <  compose  <  shell, app
# Each folder is one static library linked PRIVATE to the folders below it that it may
# use, and nothing else; scripts/check-includes.sh checks the same order on the includes.

set(VELLUMAR_LAYERS model platform platform/browser platform/http sources publishers compose shell app)

# vellumar_layer(<folder> [BELOW <folder>...] [LINKS <target>...] [EXCLUDE <regex>])
# Builds src/<folder> (with its subfolders that are no layer of their own) into the
# static library vellumar_<folder> ("/" as "_"; an interface library while the folder
# holds headers only). BELOW names the folders it may call, LINKS the outside libraries
# it uses itself. vellumar_<folder>_links then links the whole library with those alone,
# so that a call upward or sideways, with or without an include, is an undefined
# reference at build time, whichever program would have supplied it.
function(vellumar_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCLUDE" "BELOW;LINKS")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  foreach(other IN LISTS VELLUMAR_LAYERS)
    if(other MATCHES "^${folder}/")
      list(FILTER sources EXCLUDE REGEX "/src/${other}/")
    endif()
  endforeach()
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  vellumar_layer_target(lib ${folder})
  set(below)
  foreach(b IN LISTS arg_BELOW)
    vellumar_layer_target(t ${b})
    list(APPEND below ${t})
  endforeach()
  set(units ${sources})
  list(FILTER units INCLUDE REGEX "\\.cpp$")
  if(NOT units)
    add_library(${lib} INTERFACE ${sources})
    target_include_directories(${lib} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${lib} INTERFACE Qt6::Core ${below} ${arg_LINKS})
    return()
  endif()
  add_library(${lib} STATIC ${sources})
  target_include_directories(${lib} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${lib} PUBLIC Qt6::Core PRIVATE ${below} ${arg_LINKS})
  target_compile_definitions(${lib} PUBLIC QT_NO_KEYWORDS)

  set(check_main ${CMAKE_CURRENT_BINARY_DIR}/layer-links-main.cpp)
  if(NOT EXISTS ${check_main})
    file(WRITE ${check_main} "int main() { return 0; }\n")
  endif()
  add_executable(${lib}_links ${check_main})
  target_link_libraries(${lib}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>" ${below} ${arg_LINKS})
endfunction()

# The library of a folder of src/: platform/browser is vellumar_platform_browser.
function(vellumar_layer_target out folder)
  string(REPLACE "/" "_" name "vellumar_${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# vellumar_link_included(<target> <file>...)
# Links target with the libraries of the src/ folders that the files include, directly or
# through the headers beside them and those of tests/ (tests/fakes also brings
# vellumar_fakes). The files are configure dependencies: a new include takes effect at
# the next build.
function(vellumar_link_included target)
  set(pending ${ARGN})
  set(seen)
  set(libs)
  while(pending)
    list(POP_FRONT pending file)
    if(file IN_LIST seen OR NOT EXISTS ${file})
      continue()
    endif()
    list(APPEND seen ${file})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    get_filename_component(dir ${file} DIRECTORY)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
      if(NOT included MATCHES "/")
        list(APPEND pending ${dir}/${included})
        continue()
      endif()
      # A header of the tests ("fakes/...", "shell/ShellTestSupport.h") is read too.
      list(APPEND pending ${PROJECT_SOURCE_DIR}/tests/${included})
      # The innermost layer holding the header: platform/browser/Browser.h is in
      # platform/browser, platform/Errors.h in platform.
      get_filename_component(folder ${included} DIRECTORY)
      while(folder AND NOT folder IN_LIST VELLUMAR_LAYERS)
        get_filename_component(folder ${folder} DIRECTORY)
      endwhile()
      if(included MATCHES "^fakes/")
        list(APPEND libs vellumar_fakes)
      elseif(folder)
        vellumar_layer_target(lib ${folder})
        list(APPEND libs ${lib})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES libs)
  list(REMOVE_ITEM libs ${target})
  target_link_libraries(${target} PRIVATE ${libs})
endfunction()
