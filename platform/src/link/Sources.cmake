# Linked models: link types, link elements and their proxies, and their codecs.
target_sources(tolvplatform PRIVATE
  src/link/LinkElements.h
  src/link/LinkElements.cpp
  src/link/LinkCodecs.cpp
)
