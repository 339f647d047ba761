# The release archives, made in the build folder by scripts/dist.sh from the
# programs, the guide in dist/ and the licence:
#   cmake --build --preset mingw --target dist    Wendrak-<version>-win64.zip
#   cmake --build --preset native --target dist   wendrak-cli-<version>-linux-<cpu>.tar.gz
# The target runs on every call: the members take the time of the commit,
# which changes without the programs changing.
if(MINGW)
    set(dist_kind win64)
    set(dist_archive ${CMAKE_BINARY_DIR}/Wendrak-${PROJECT_VERSION}-win64.zip)
    set(dist_programs Wendrak wendrak-cli)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT WENDRAK_FUZZ)
    set(dist_kind linux)
    set(dist_archive ${CMAKE_BINARY_DIR}/wendrak-cli-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}.tar.gz)
    set(dist_programs wendrak-cli)
endif()

if(DEFINED dist_kind)
    set(dist_files)
    foreach(program ${dist_programs})
        list(APPEND dist_files $<TARGET_FILE:${program}>)
    endforeach()
    add_custom_target(dist
        COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/dist.sh ${dist_kind} ${PROJECT_VERSION}
                ${dist_archive} ${CMAKE_SOURCE_DIR} ${dist_files}
        BYPRODUCTS ${dist_archive}
        VERBATIM)
    add_dependencies(dist ${dist_programs})
endif()
