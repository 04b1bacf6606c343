file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${MAKEDB} ${WORK}/erp.db RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_demo_db failed: ${rc}")
endif()
execute_process(COMMAND ${HOST} --database ${WORK}/erp.db --module ${MODULE} --screenshot ${WORK}/screen.png
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/screen.png)
  message(FATAL_ERROR "erp_host failed (${rc}): ${out} ${err}")
endif()
message(STATUS "${out}")

# --help needs no display; an unknown company or language is refused with a message that names it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        ${HOST} --help
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "usage: erp_host" OR NOT out MATCHES "--language")
  message(FATAL_ERROR "erp_host --help failed (${rc}): ${out} ${err}")
endif()
foreach(case "--company;99;company 99 does not exist" "--language;7;unknown language \"7\"")
  list(GET case 0 option)
  list(GET case 1 value)
  list(GET case 2 expected)
  execute_process(COMMAND ${HOST} --database ${WORK}/erp.db --module ${MODULE} ${option} ${value}
                          --screenshot ${WORK}/refused.png
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "${expected}" OR EXISTS ${WORK}/refused.png)
    message(FATAL_ERROR "erp_host ${option} ${value} was not refused (${rc}): ${out} ${err}")
  endif()
endforeach()
