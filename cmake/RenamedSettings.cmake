# The help file and the web page were the cache variables HelpFile and
# WebSiteAddress, names that a parent project may use for its own. An old
# name given with -D still works for one release, with a warning; only at
# the top level, since in a subproject an entry of that name is the
# parent's.

# Build folders configured before the manual existed hold an empty HelpFile
# that nobody chose (a value given with -D has no type yet).
if(PROJECT_IS_TOP_LEVEL)
  get_property(_ventorium_help_type CACHE HelpFile PROPERTY TYPE)
  if(NOT DEFINED CACHE{VENTORIUM_HELPFILE_SEEN} AND _ventorium_help_type STREQUAL "STRING"
     AND "$CACHE{HelpFile}" STREQUAL "")
    unset(HelpFile CACHE)
  endif()
  unset(VENTORIUM_HELPFILE_SEEN CACHE)
endif()

# ventorium_renamed_setting(NEW OLD DEFAULT DOC): the string cache variable
# NEW. While NEW is unset, a value under OLD is taken over; OLD then leaves
# the cache, so that its warning is shown once.
function(ventorium_renamed_setting new old default doc)
  set(value "${default}")
  if(PROJECT_IS_TOP_LEVEL AND DEFINED CACHE{${old}})
    # Read as ${} so that CMake counts a value given with -D as used.
    set(old_value "${${old}}")
    if(NOT DEFINED CACHE{${new}})
      # A folder configured before the rename holds the default under the
      # old name: nothing of the user's to warn about.
      if(NOT old_value STREQUAL default)
        message(DEPRECATION "${old} is now called ${new}; its value \"${old_value}\" was taken over. "
                            "Set ${new} from now on.")
      endif()
      set(value "${old_value}")
    elseif(NOT old_value STREQUAL "$CACHE{${new}}")
      message(DEPRECATION "${old} is now called ${new}; ${old}=\"${old_value}\" was ignored, "
                          "since ${new} is set to \"$CACHE{${new}}\".")
    endif()
    unset(${old} CACHE)
  endif()
  set(${new} "${value}" CACHE STRING "${doc}")
endfunction()
