# What makes two builds of the same commit, in any two folders, the same to
# the byte (scripts/test-reproducible.sh checks it). Kept apart from the
# other flags so that it is plain which ones are here for this alone.
#
# Left as they are because they already are deterministic: static libraries
# (binutils' ar writes zero times and owners by default), the ELF build ID of
# the native programs (a hash of their contents), the PE checksum (likewise).

# No folder of this machine in what the compiler writes: __FILE__ (assert),
# and the source and build paths of a build with debug information.
add_compile_options(
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)

if(MINGW)
    # ld stamps every PE header with the time of the link unless told not to.
    add_link_options(-Wl,--no-insert-timestamp)
endif()
