# Builds the sample add-in from a copy outside this project, the way an add-in's author does by the README: its own
# project, configured with Trevolo_DIR naming the program folder this build made. Fails when either step fails or no
# plugin comes out.
#   cmake -DSAMPLE_DIR=... -DTREVOLO_DIR=... -DWORK_DIR=... -DGENERATOR=... -P BuildSampleOutside.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${SAMPLE_DIR}/ DESTINATION ${WORK_DIR}/source)
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/source -B ${WORK_DIR}/build -G ${GENERATOR} -DTrevolo_DIR=${TREVOLO_DIR}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The copied sample does not configure on its own")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The copied sample does not build on its own")
endif()
if(NOT EXISTS ${WORK_DIR}/build/libvoorbeeld.so)
    message(FATAL_ERROR "The copied sample made no libvoorbeeld.so")
endif()
