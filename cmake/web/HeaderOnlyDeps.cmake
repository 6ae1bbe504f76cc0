# The browser build's two header-only dependencies, taken from the host's Debian packages
# (nlohmann-json3-dev, libstb-dev). The WebAssembly toolchain searches only its own sysroot, and the
# host's include folder as a whole must not leak into it (its C library headers are not ours), so a
# folder of the build links to just these two header trees; nlohmann_json's package config and stb's
# pkg-config file (cmake/web/) point there. stb's compiled parts come from platform/web instead of
# Debian's libstb.
set(QUORVIA_WEB_DEPS ${CMAKE_BINARY_DIR}/web-deps)
file(MAKE_DIRECTORY ${QUORVIA_WEB_DEPS}/include ${QUORVIA_WEB_DEPS}/pkgconfig)
foreach(header nlohmann/json.hpp stb/stb_truetype.h)
  get_filename_component(tree ${header} DIRECTORY)
  find_path(host_dir_${tree} ${header} PATHS /usr/include /usr/local/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT host_dir_${tree})
    message(FATAL_ERROR "the web build needs the host's ${header} (scripts/install-deps.sh installs it)")
  endif()
  if(NOT EXISTS ${QUORVIA_WEB_DEPS}/include/${tree})
    file(CREATE_LINK ${host_dir_${tree}}/${tree} ${QUORVIA_WEB_DEPS}/include/${tree} SYMBOLIC)
  endif()
endforeach()
set(QUORVIA_WEB_INCLUDE ${QUORVIA_WEB_DEPS}/include)
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/nlohmann_json CACHE PATH "header-only nlohmann_json for the web" FORCE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/stb.pc.in ${QUORVIA_WEB_DEPS}/pkgconfig/stb.pc @ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${QUORVIA_WEB_DEPS}/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
