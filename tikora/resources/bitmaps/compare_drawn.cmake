# Draws the pictures into DRAWN with TOOL and fails unless each equals the one
# kept in KEPT.
file(REMOVE_RECURSE ${DRAWN})
file(MAKE_DIRECTORY ${DRAWN})
execute_process(COMMAND ${TOOL} ${DRAWN} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the drawing tool failed (${result})")
endif()
foreach(name sat700.bmp sat701.bmp Earth.bmp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${KEPT}/${name} ${DRAWN}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} differs from what the tool draws: build tikora_bitmaps_redraw")
  endif()
endforeach()
