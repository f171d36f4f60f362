# The package's version, the top entry of debian/changelog, is the version of project().
#   cmake -DVERSION=1.0 -DCHANGELOG=debian/changelog -P check_changelog_version.cmake
file(STRINGS ${CHANGELOG} top LIMIT_COUNT 1)
string(REGEX MATCH "^starsift \\(([^)]+)\\)" entry "${top}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog is at '${CMAKE_MATCH_1}' and project() at '${VERSION}': "
                      "add a changelog entry for ${VERSION} (dch -v ${VERSION})")
endif()
