target_sources(tolvplatform PRIVATE
  src/link/LinkElements.h
  src/link/LinkElements.cpp
  src/link/LinkCodecs.cpp
)
