# build/tools/generate run on a view, as a user runs it: the three classes are
# refused (exit 1, the reason on stderr, no file written), the JSON file of
# the view is written (exit 0).
#   cmake -DGENERATE=<tool> -DWORK=<folder> -P generate_view_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(db "${WORK}/views.db")
execute_process(COMMAND sqlite3 "${db}"
                        "CREATE TABLE base (id INTEGER PRIMARY KEY, v TEXT); INSERT INTO base VALUES (1, 'one');
                         CREATE VIEW shown AS SELECT id, v FROM base;"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sqlite3 could not build the database")
endif()
set(failures "")
foreach(kind xml mbs swift)
  set(out "${WORK}/shown.${kind}")
  execute_process(COMMAND "${GENERATE}" "${db}" shown ${kind} "${out}" ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "\"shown\" is a view: it has no key and no row id" OR EXISTS "${out}")
    string(APPEND failures "${kind}: exit ${rc}: ${err}\n")
  endif()
endforeach()
set(out "${WORK}/shown.json")
execute_process(COMMAND "${GENERATE}" "${db}" shown json "${out}" ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS "${out}")
  string(APPEND failures "json: exit ${rc}: ${err}\n")
else()
  file(READ "${out}" text)
  if(NOT text MATCHES "\"shown\": \\[\n    {\n      \"id\": 1,\n      \"v\": \"one\"")
    string(APPEND failures "json: ${text}\n")
  endif()
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
