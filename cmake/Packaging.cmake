# What is installed, and the Debian package and source tarball made of it.
# Everything takes its version from project(VERSION): --version (a compile
# definition), the package, the changelog (whose top entry in NEWS.md must
# carry it) and the tarball's name. The manual page's .TH line must carry it
# too, written out so that the page reads right without the build.

include(GNUInstallDirs)

set(BREVADOK_MAINTAINER "Brevadok maintainers <maintainers@users.noreply.c-seed-65f1a9d2.example>"
  CACHE STRING "Who the package and its changelog name as maintainer")

# The manual page and the changelog, compressed as Debian wants them
# (gzip -9n: no name, no time stamp, so the same sources give the same bytes).
find_program(GZIP gzip REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(generated ${CMAKE_BINARY_DIR}/packaging)
set(BREVADOK_MAN_PAGE ${CMAKE_SOURCE_DIR}/doc/brevadok.1)
set(BREVADOK_MAN_VERSION ${PROJECT_VERSION})
include(${CMAKE_SOURCE_DIR}/cmake/check_man_version.cmake)
configure_file(doc/brevadok.1 ${generated}/brevadok.1 COPYONLY)
configure_file(packaging/copyright ${generated}/copyright @ONLY)
add_custom_command(OUTPUT ${generated}/brevadok.1.gz
  COMMAND ${GZIP} -9nkf ${generated}/brevadok.1
  DEPENDS ${generated}/brevadok.1
  VERBATIM)
add_custom_command(OUTPUT ${generated}/changelog.gz
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/packaging/news-to-changelog
    ${CMAKE_SOURCE_DIR}/NEWS.md ${PROJECT_VERSION} ${BREVADOK_MAINTAINER} ${generated}/changelog
  COMMAND ${GZIP} -9nkf ${generated}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/NEWS.md ${CMAKE_SOURCE_DIR}/packaging/news-to-changelog
  VERBATIM)
# The bash completion, its words taken from the option table at build time.
add_executable(brevadok_completion_words packaging/completion_words.cpp)
target_link_libraries(brevadok_completion_words PRIVATE brevadok_options)
add_custom_command(OUTPUT ${generated}/brevadok.bash
  COMMAND brevadok_completion_words ${CMAKE_SOURCE_DIR}/packaging/brevadok.bash.in
    ${generated}/brevadok.bash
  DEPENDS brevadok_completion_words ${CMAKE_SOURCE_DIR}/packaging/brevadok.bash.in
  VERBATIM)
add_custom_target(brevadok_docs ALL
  DEPENDS ${generated}/brevadok.1.gz ${generated}/changelog.gz ${generated}/brevadok.bash)

install(TARGETS brevadok RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${generated}/brevadok.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${generated}/brevadok.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME brevadok)

# The source tarball: the committed tree (HEAD) as git has it.
add_custom_target(dist
  COMMAND git -C ${CMAKE_SOURCE_DIR} archive --format=tar.gz --prefix=brevadok-${PROJECT_VERSION}/
    -o ${CMAKE_BINARY_DIR}/brevadok-${PROJECT_VERSION}.tar.gz HEAD
  COMMENT "Source tarball brevadok-${PROJECT_VERSION}.tar.gz (HEAD)"
  VERBATIM)

# The Debian package (cpack -G DEB). Debian names a library's package after
# its shared object name: libzip.so.4 is in libzip4, libfoo2.so.1 in
# libfoo2-1. Where dpkg knows who installed the library, its answer wins
# (a distribution may have renamed the package).
function(brevadok_library_package out soname library)
  if(NOT soname MATCHES "^lib(.+)\\.so\\.([0-9.]+)$")
    message(FATAL_ERROR "${soname} is not a shared object name Debian names packages after")
  endif()
  set(stem lib${CMAKE_MATCH_1})
  set(major ${CMAKE_MATCH_2})
  if(stem MATCHES "[0-9]$")
    set(package ${stem}-${major})
  else()
    set(package ${stem}${major})
  endif()
  string(TOLOWER ${package} package)
  get_filename_component(dir ${library} DIRECTORY)
  get_filename_component(file ${dir}/${soname} REALPATH)
  find_program(DPKG_QUERY dpkg-query)
  if(DPKG_QUERY)
    execute_process(COMMAND ${DPKG_QUERY} -S ${file} OUTPUT_VARIABLE owner ERROR_QUIET
      RESULT_VARIABLE failed)
    if(NOT failed AND owner MATCHES "^([^:,]+)(:[^:,]+)?: ")
      set(package ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${out} ${package} PARENT_SCOPE)
endfunction()

# The libraries the program links are found by dpkg-shlibdeps: RE2 (the
# regular expression matcher, linked into index/) is one, a Depends, since
# the program does not start without it. The archive
# libraries (libzip, liblhasa, libarchive) are loaded with dlopen when the
# first archive that needs one is opened, so no tool can see them: they are
# named here. Recommends, not Depends: collections in a directory never need
# them, and without one an archive says which library is missing. No
# version: every call the program needs exists since the first version with
# each shared object name (libzip's zip_compression_method_supported, of
# 1.7, is used only where it is found).
brevadok_library_package(libzip_package ${LIBZIP_SONAME} ${LIBZIP_LIBRARY})
brevadok_library_package(lhasa_package ${LHASA_SONAME} ${LHASA_LIBRARY})
brevadok_library_package(libarchive_package ${LIBARCHIVE_SONAME} ${LIBARCHIVE_LIBRARY})
# universal-ctags: the code table runs ctags as a child process for the
# definitions of C, Pascal and BASIC (--def and the rest); without it those
# languages say which package brings it, and assembly, includes and every
# other command work as before.
set(brevadok_recommends
  "${libzip_package}, ${lhasa_package}, ${libarchive_package}, universal-ctags")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${brevadok_recommends})

# cpack packs the tree as it is built, never builds it: the Makefile builds
# first, and the package test, run by ctest, must not start a build under
# the tests that run the program.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brevadok)
set(CPACK_PACKAGE_CONTACT ${BREVADOK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen browser for indexed collections of DOS sources")
set(CPACK_PACKAGE_DESCRIPTION
  "Brevadok shows a collection of source files written for DOS, described by
one index file (KORVELTA.NDX), in three stacked windows: sections, groups
and files. A file opens in a full-screen viewer, the collection's notes in
another, and the find command searches the text of every file of the
collection in index order. A collection packed into a ZIP archive is read
without unpacking it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
