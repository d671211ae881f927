# Warnings for our own targets; JUCE's headers come in as system headers.
function(quenbarrow_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers
    -Wdeprecated-declarations -Werror=deprecated-declarations)
endfunction()
