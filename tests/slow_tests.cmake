# Read by ctest after the discovered tests: those that take long enough to be left out of the
# sanitizer run (-LE slow); the normal run keeps them.
set_tests_properties(MenuLookTest.EveryTextReadableAndInsideItsBoxInEveryTheme
  PROPERTIES LABELS slow)
# Also left out because a sanitizer's quarantine of freed memory makes the resident size grow.
set_tests_properties(BotMemoryTest.TwentyThousandPlaysHoldWhatAThousandHold
  PROPERTIES LABELS slow)
