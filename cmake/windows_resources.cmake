# Windows resources: the icon and the version information, compiled into a program.
if(WIN32)
  enable_language(RC)
endif()

# Adds the resource file to `target` (a Windows program; elsewhere nothing happens).
function(quorvel_windows_resources target)
  if(NOT WIN32)
    return()
  endif()
  set(QUORVEL_RC_TARGET ${target})
  set(QUORVEL_ICON_FILE ${PROJECT_SOURCE_DIR}/packaging/icons/quorvel.ico)
  set(parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
            ${PROJECT_VERSION_TWEAK})
  list(LENGTH parts count)
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(JOIN parts "," QUORVEL_VERSION_COMMAS)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quorvel.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
