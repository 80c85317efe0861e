# What `cmake --install` puts under the prefix, laid out as in the build tree so that the
# installed copy works the same: the programs in bin/ (the companion finds the sample
# Connector beside it), the host's shared SDK runtime in lib/, the plug-in and its
# Resources/Strings in bin/plugins/ (plugin/entry installs those) and the sample documents.
foreach(program ${MRV_PROGRAMS})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
if(TARGET mrv_hostsdk)
  install(TARGETS mrv_hostsdk LIBRARY DESTINATION lib RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
endif()
if(TARGET layout-host)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/samples/ DESTINATION share/morvale/samples)
endif()

# The host is of little use without the plug-in: building it builds the plug-in too.
if(TARGET layout-host AND TARGET DovanixExportToConnector)
  add_dependencies(layout-host DovanixExportToConnector)
endif()
