# Start-up fails while the library loads (the grid translation file beside the host program cannot be read):
# the host program gets the error at its first call into the module, as an exception it reports, not a crash
# inside the dynamic loader.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin/traducaodevexpress.ini)
file(COPY ${HOST} DESTINATION ${WORK}/bin)
get_filename_component(host_name ${HOST} NAME)
execute_process(COMMAND ${MAKEDB} ${WORK}/erp.db RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_demo_db failed: ${rc}")
endif()
execute_process(COMMAND ${WORK}/bin/${host_name} --database ${WORK}/erp.db --module ${MODULE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "erp_host: O módulo não pôde ser iniciado: Não foi possível ler o arquivo de traduções das grades ${WORK}/bin/traducaodevexpress.ini: o caminho é uma pasta.")
string(FIND "${err}" "${expected}\n" at)
if(NOT rc STREQUAL "1" OR at EQUAL -1)
  message(FATAL_ERROR "expected exit 1 and the start-up error, got (${rc}): ${out} ${err}")
endif()
