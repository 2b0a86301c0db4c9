# The compiler settings every target of the program, its tests and benchmarks share.
#   ORVANTA_WERROR    warnings stop the build (the README's test command and CI turn it on)
#   ORVANTA_SANITIZE  AddressSanitizer and UndefinedBehaviorSanitizer for a checking run of the tests
option(ORVANTA_WERROR "Treat compiler warnings as errors" OFF)
option(ORVANTA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(orvanta_common_cfg INTERFACE)
target_compile_options(orvanta_common_cfg INTERFACE
  -Wall -Wextra -Wpedantic
  -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wold-style-cast)
if(ORVANTA_WERROR)
  target_compile_options(orvanta_common_cfg INTERFACE -Werror)
endif()
if(ORVANTA_SANITIZE)
  target_compile_options(orvanta_common_cfg INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(orvanta_common_cfg INTERFACE -fsanitize=address,undefined)
endif()
