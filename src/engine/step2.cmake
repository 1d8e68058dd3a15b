# Step 2 of the engine: soft alpha on a two-level pyramid and the colours behind it.
target_sources(mattecore_engine PRIVATE
  step2/MattecoreStep2.h
  step2/Step2Options.h
  step2/Step2Options.cpp
  step2/Step2Values.cpp
  step2/ChannelBuffers.h
  step2/ChannelBuffers.cpp
  step2/ClampAlphaValue.h
  step2/ClampAlphaValue.cpp
  step2/LevelTransfer.h
  step2/LevelTransfer.cpp
  step2/MattingWeights.cpp
  step2/UniformTile.h
  step2/UniformTile.cpp
  step2/ColourPropagation.h
  step2/ColourPropagation.cpp
  step2/InitialEstimate.cpp
  step2/PyramidSolve.cpp
  step2/FinalColours.cpp
  step2/Step2RunProcessors.h
  step2/Step2RunProcessors.cpp
  step2/Step2Run.cpp
)
