# Checks one picture of the help: the scenario NAME.scn beside NAME.png plays
# through on the real widgets and draws NAME.png (here, in the working
# folder, under the same relative path as in the checkout; the checkout's
# picture is left alone).
# -DPROGRAM=... -DSOURCE=<top of the checkout> -DPICTURE=suite/help/pages/TOPIC/NAME.png
string(REGEX REPLACE "\\.png$" ".scn" scenario "${PICTURE}")
if(NOT EXISTS ${SOURCE}/${PICTURE})
  message(FATAL_ERROR "${scenario} draws no picture the help has: ${PICTURE} is missing")
endif()
if(NOT EXISTS ${SOURCE}/${scenario})
  message(FATAL_ERROR "${PICTURE} was not drawn by the program: there is no ${scenario}")
endif()
get_filename_component(folder ${PICTURE} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(REMOVE ${PICTURE})
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${PROGRAM} --scenario ${SOURCE}/${scenario} --qt
                OUTPUT_VARIABLE transcript ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${scenario} ended with ${rc}:\n${transcript}${errors}")
endif()
if(NOT EXISTS ${PICTURE})
  message(FATAL_ERROR "${scenario} played through but saved no ${PICTURE}:\n${transcript}")
endif()
