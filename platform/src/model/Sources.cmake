target_sources(tolvplatform PRIVATE
)
