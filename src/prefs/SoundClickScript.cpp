// Placeholder bodies until the sounds land.
#include "prefs/SoundClickScript.h"

#include "platform/operations.h"
#include "platform/scene.h"

namespace vx {

void SoundClickScript::Bind(SceneBinder&) {}
void SoundClickScript::SoundClick() {}
FrameTask SoundClickScript::PlayMusicWithTransition(SoundPlayer*, SoundPlayer*) { co_return; }
void SoundClickScript::Register(OperationRegistry&) {}

}  // namespace vx
