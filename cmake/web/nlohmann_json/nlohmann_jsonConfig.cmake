# nlohmann_json for the browser build: the host's headers through the build's web-deps folder
# (cmake/web/HeaderOnlyDeps.cmake sets QUORVIA_WEB_INCLUDE).
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${QUORVIA_WEB_INCLUDE}")
endif()
set(nlohmann_json_FOUND TRUE)
