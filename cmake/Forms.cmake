# Forms are Qt Designer .ui files beside the class that owns them, compiled by AUTOUIC when a
# source includes "ui_<form>.h". The generated headers are public: the areas above and the tests
# reach a form's widgets through them.
#   mattecore_use_forms(mattecore_widgets)
function(mattecore_use_forms target)
  set_target_properties(${target} PROPERTIES AUTOUIC ON)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include_$<CONFIG>)
  else()
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
  endif()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${generated}>)
endfunction()
