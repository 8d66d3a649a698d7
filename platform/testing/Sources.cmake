include(testing/FoundationSources.cmake)
target_sources(tolvplatform PRIVATE
)
