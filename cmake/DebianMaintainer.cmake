# SPDX-License-Identifier: GPL-3.0-or-later
# debian_maintainer(<identity-var> <source-var>): whoever builds the package, as "Name <address>",
# found the way Debian's dch finds who signs a changelog entry:
# - the address from DEBEMAIL, else from EMAIL, else user@host (the host from /etc/mailname, else
#   the host's fully qualified name from `hostname --fqdn`, else, where that name does not resolve,
#   the plain host name);
# - the name from DEBFULLNAME, else from DEBEMAIL or EMAIL when they hold "Name <address>", else
#   from NAME, else the user's full name in the password database (else the login name).
# An empty variable counts as unset. <source-var> says where the address came from: DEBEMAIL,
# EMAIL or user@host. TAUSCHWERK_MAILNAME names another file in place of /etc/mailname (the test's
# own machines have one each).
# Run as a script (cmake -P cmake/DebianMaintainer.cmake) it prints the two, separated by "|".

function(debian_maintainer identity_var source_var)
  set(name "$ENV{DEBFULLNAME}")
  set(debemail "$ENV{DEBEMAIL}")
  set(email "$ENV{EMAIL}")
  set(name_and_address "^(.*)[ \t]+<(.*)>$")
  if(debemail MATCHES "${name_and_address}")
    if(name STREQUAL "")
      set(name "${CMAKE_MATCH_1}")
    endif()
    set(debemail "${CMAKE_MATCH_2}")
  endif()
  if(email MATCHES "${name_and_address}" AND (debemail STREQUAL "" OR name STREQUAL ""))
    if(name STREQUAL "")
      set(name "${CMAKE_MATCH_1}")
    endif()
    set(email "${CMAKE_MATCH_2}")
  endif()

  execute_process(COMMAND id -run OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(name STREQUAL "")
    set(name "$ENV{NAME}")
  endif()
  if(name STREQUAL "")
    execute_process(COMMAND getent passwd "${user}" OUTPUT_VARIABLE entry)
    if(entry MATCHES "^[^:]*:[^:]*:[^:]*:[^:]*:([^:,\n]*)")
      set(name "${CMAKE_MATCH_1}")
    endif()
  endif()
  if(name STREQUAL "")
    set(name "${user}")
  endif()

  if(NOT debemail STREQUAL "")
    set(address "${debemail}")
    set(source DEBEMAIL)
  elseif(NOT email STREQUAL "")
    set(address "${email}")
    set(source EMAIL)
  else()
    set(mailname /etc/mailname)
    if(DEFINED TAUSCHWERK_MAILNAME)
      set(mailname "${TAUSCHWERK_MAILNAME}")
    endif()
    set(host "")
    if(EXISTS "${mailname}")
      file(STRINGS "${mailname}" host LIMIT_COUNT 1)
    endif()
    foreach(query "--fqdn" "")
      if(host STREQUAL "")
        execute_process(COMMAND hostname ${query} OUTPUT_VARIABLE host RESULT_VARIABLE failed
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(NOT failed EQUAL 0)
          set(host "")
        endif()
      endif()
    endforeach()
    if(host STREQUAL "")
      cmake_host_system_information(RESULT host QUERY FQDN)
    endif()
    set(address "${user}@${host}")
    set(source user@host)
  endif()

  set(${identity_var} "${name} <${address}>" PARENT_SCOPE)
  set(${source_var} ${source} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  debian_maintainer(identity source)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${identity}|${source}")
endif()
