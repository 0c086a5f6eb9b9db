# The system's libraries, each as the target PkgConfig::<NAME>. scripts/setup installs them.

find_package(PkgConfig REQUIRED)
foreach(entry ARCHIVE=libarchive BROTLI=libbrotlidec CRYPTO=libcrypto CURL=libcurl FMT=fmt GIT2=libgit2
              GLIB=gio-2.0 ICU=icu-uc RE2=re2 SECRET=libsecret-1 SSL=libssl TOML=tomlplusplus
              WEBKIT=webkit2gtk-4.1)
  string(REPLACE "=" ";" entry ${entry})
  list(POP_FRONT entry name package)
  pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET ${package})
endforeach()
# RE2's package file asks for C++11, which would win over our own standard.
set_property(TARGET PkgConfig::RE2 PROPERTY INTERFACE_COMPILE_OPTIONS "")

if(ZUVO_TESTS)
  find_package(GTest REQUIRED CONFIG)
endif()
