# erp_embed_files(TARGET VAR FILES ...): compiles text files into TARGET, in the order given, as
# `const std::vector<std::pair<std::string_view, std::string_view>>& VAR()` (file name, content).
set(ERP_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_files_run.cmake)
function(erp_embed_files target var)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${var}_embedded.cpp)
  set(abs)
  foreach(f ${ARGN})
    list(APPEND abs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  string(REPLACE ";" "|" joined "${abs}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DVAR=${var} "-DFILES=${joined}" -P ${ERP_EMBED_SCRIPT}
    DEPENDS ${abs} ${ERP_EMBED_SCRIPT} VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
