# The manual page's .TH line names the version, written out in the page so
# that it reads right without the build. Included by Packaging.cmake, or run
# as: cmake -DBREVADOK_MAN_PAGE=page -DBREVADOK_MAN_VERSION=version -P this
file(STRINGS ${BREVADOK_MAN_PAGE} man_title LIMIT_COUNT 1)
string(REPLACE "." "\\." man_version "${BREVADOK_MAN_VERSION}")
if(NOT man_title MATCHES "^\\.TH BREVADOK 1 \"[^\"]*\" \"brevadok ${man_version}\" ")
  message(FATAL_ERROR "${BREVADOK_MAN_PAGE}: the .TH line must name \"brevadok "
    "${BREVADOK_MAN_VERSION}\", the version of project(VERSION); it reads: ${man_title}")
endif()
