# One folder library's include rule, tried with the compiler: a header of every folder at or below FOLDER
# in the folders' order must be found through the library's own include directories (ROOTS, '|'-separated),
# and a header of every folder above it must be a missing file.
#   cmake -DCXX=... -DFOLDER=stations -DROOTS=... -DWORK=dir -P check_include_rules.cmake
set(order runtime frame stations player customers)
set(probe_runtime runtime/core/time.hpp)
set(probe_frame frame/contract.hpp)
set(probe_stations stations/station_record.hpp)
set(probe_player player/money.hpp)
set(probe_customers customers/drink_targets.hpp)

list(FIND order ${FOLDER} mine)
if(mine LESS 0)
  message(FATAL_ERROR "${FOLDER} is not a folder of the order (${order})")
endif()
string(REPLACE "|" ";" roots "${ROOTS}")
set(includes)
foreach(dir IN LISTS roots)
  list(APPEND includes -I${dir})
endforeach()
file(MAKE_DIRECTORY ${WORK})

foreach(other IN LISTS order)
  list(FIND order ${other} theirs)
  set(probe ${WORK}/${FOLDER}_includes_${other}.cpp)
  file(WRITE ${probe} "#include \"${probe_${other}}\"\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${includes} ${probe}
                  RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
  if(theirs LESS_EQUAL mine AND NOT status EQUAL 0)
    message(SEND_ERROR "${FOLDER}/ should see ${other}/ but ${probe_${other}} does not compile:\n${errors}")
  elseif(theirs GREATER mine)
    if(status EQUAL 0)
      message(SEND_ERROR "${FOLDER}/ includes ${probe_${other}}, from ${other}/ above it")
    elseif(NOT errors MATCHES "${probe_${other}}: No such file")
      message(SEND_ERROR "${FOLDER}/ fails on ${probe_${other}} for another reason than not finding it:\n${errors}")
    endif()
  endif()
endforeach()
