# Compiled-in resource bundles: resources/<Bundle>/<Bundle>.qrc with the files it names. A
# listed "X.qm" is built at build time from "X.ts" beside it (lrelease); every other file is
# taken as it is; a listed file that the bundle's folder lacks is taken from Qt's own
# translations (Debian's qttranslations5-l10n: Qt's texts in the listed languages). SKIN: the
# bundle's resources/<Bundle>/skin.manifest adds the images the skin generator draws from it.
# The bundle registers as qInitResources_<Bundle> (Q_INIT_RESOURCE(<Bundle>)).
#   mattecore_add_resource_bundle(sources Mattecore SKIN)
find_package(Qt5LinguistTools 5.15 REQUIRED)
get_target_property(mattecore_qmake Qt5::qmake IMPORTED_LOCATION)
execute_process(COMMAND ${mattecore_qmake} -query QT_INSTALL_TRANSLATIONS
                OUTPUT_VARIABLE MATTECORE_QT_TRANSLATIONS OUTPUT_STRIP_TRAILING_WHITESPACE)

function(mattecore_add_resource_bundle out_var bundle)
  cmake_parse_arguments(B "SKIN" "" "" ${ARGN})
  set(source_dir ${PROJECT_SOURCE_DIR}/resources/${bundle})
  set(stage_dir ${CMAKE_CURRENT_BINARY_DIR}/resources/${bundle})
  set(qrc ${source_dir}/${bundle}.qrc)
  file(READ ${qrc} contents)
  string(REGEX MATCHALL "<file[^<]*</file>" entries "${contents}")
  set(staged)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^<file[^>]*>([^<]*)</file>$" "\\1" file "${entry}")
    get_filename_component(file_dir ${stage_dir}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${file_dir})
    string(REGEX REPLACE "\\.qm$" ".ts" ts "${source_dir}/${file}")
    if(file MATCHES "\\.qm$" AND EXISTS ${ts})
      add_custom_command(OUTPUT ${stage_dir}/${file}
                         COMMAND Qt5::lrelease -silent ${ts} -qm ${stage_dir}/${file}
                         DEPENDS ${ts} VERBATIM)
    elseif(EXISTS ${source_dir}/${file})
      configure_file(${source_dir}/${file} ${stage_dir}/${file} COPYONLY)
    elseif(EXISTS ${MATTECORE_QT_TRANSLATIONS}/${file})
      configure_file(${MATTECORE_QT_TRANSLATIONS}/${file} ${stage_dir}/${file} COPYONLY)
    else()
      message(FATAL_ERROR "${bundle}: ${file} is neither in ${source_dir} nor in Qt's translations "
                          "(${MATTECORE_QT_TRANSLATIONS}); run scripts/setup.sh")
    endif()
    list(APPEND staged ${stage_dir}/${file})
  endforeach()
  configure_file(${qrc} ${stage_dir}/${bundle}.qrc COPYONLY)
  set(drawn)
  if(B_SKIN)
    set(drawn_dir ${CMAKE_CURRENT_BINARY_DIR}/resources/${bundle}-drawn)
    set(drawn ${drawn_dir}/TavnoStyle.qrc)
    add_custom_command(OUTPUT ${drawn}
                       COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                               $<TARGET_FILE:mattecore_skin_generator> ${source_dir}/skin.manifest ${drawn_dir}
                       DEPENDS mattecore_skin_generator ${source_dir}/skin.manifest
                       COMMENT "Drawing the images of ${bundle}" VERBATIM)
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/qrc_${bundle}.cpp)
  add_custom_command(OUTPUT ${output}
                     COMMAND Qt5::rcc --name ${bundle} --output ${output} ${stage_dir}/${bundle}.qrc ${drawn}
                     DEPENDS ${stage_dir}/${bundle}.qrc ${staged} ${drawn} VERBATIM)
  set_source_files_properties(${output} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON GENERATED ON)
  set(${out_var} ${${out_var}} ${output} PARENT_SCOPE)
endfunction()
