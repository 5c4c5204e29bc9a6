// The enemy AI agent: a hunter with five states.
// - Normal: patrols its patrol points in a loop at walking speed, or wanders near where it
//   started when it has none.
// - Alert: it heard the player or lost sight of them; runs to the last known place, looks
//   around there for `alertDuration`, then goes back to normal.
// - Attack: it sees the player; chases them at running speed with its EnemyAttack switched
//   on (which strikes in reach). Out of sight and unheard for `loseSightTime`, it turns alert.
// - Hit: a stagger of `hitDuration` standing still, then it attacks (or turns alert).
// - Death: it stops, its rigid body turns kinematic, the animation trigger "Die" fires and
//   `deathClip` plays, and `deathDuration` later it switches itself off.
// Sight is a cone (`sightRange`, `sightAngle`) with a ray from its eyes to the player's head
// that walls and closed doors block; hearing follows the player's movement noise: running
// carries `hearingRunRange`, walking `hearingWalkRange`, crouching (slower than
// `walkNoiseSpeed`) and standing make none. It drives the animation bools "IsWalking" and
// "IsRunning" and the triggers "Hit" and "Die". Switched off it stands still; Hit and Die are
// ignored while it is off or dead.
// Scene data: patrolPoints, wanderRadius, wanderPause, walkSpeed, runSpeed, sightRange,
// sightAngle, eyeHeight, hearingRunRange, hearingWalkRange, runNoiseSpeed, walkNoiseSpeed,
// alertDuration, loseSightTime, hitDuration, deathDuration, deathClip, animator (default: the
// first on the object or below). Needs a NavMover on its object (added when missing); uses
// the EnemyAttack, EnemyHealth, Rigidbody and AudioSource on its object when there are.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <glm/glm.hpp>
#include <vector>

namespace locura {

class Animator;
class AudioSource;
class CharacterCapsule;
class EnemyAttack;
class NavMover;
class Rigidbody;
class SceneObject;

enum class EnemyState { Normal = 0, Alert = 1, Attack = 2, Hit = 3, Death = 4 };

class EnemyAI final : public Component {
public:
    std::vector<Ref<Transform>> patrolPoints;
    float wanderRadius = 6;
    float wanderPause = 2;
    float walkSpeed = 1.4f;
    float runSpeed = 3.2f;
    float sightRange = 12;
    float sightAngle = 120;
    float eyeHeight = 1.6f;
    float hearingRunRange = 14;
    float hearingWalkRange = 3;
    float runNoiseSpeed = 2.5f;
    float walkNoiseSpeed = 1.0f;
    float alertDuration = 4;
    float loseSightTime = 2.5f;
    float hitDuration = 0.6f;
    float deathDuration = 2.5f;
    AudioClipPtr deathClip;
    Ref<Animator> animator;

    EnemyState State() const { return state; }
    bool IsDead() const { return state == EnemyState::Death; }
    /// Hit reaction: a short stagger. Ignored while dead or switched off.
    void Hit();
    /// Death reaction. Ignored while dead or switched off.
    void Die();
    glm::vec3 LastKnownPosition() const { return lastKnown; }

    /// The player stands in the sight cone with nothing solid between eyes and head.
    bool SeesPlayer() const;
    /// The player's movement noise reaches this agent.
    bool HearsPlayer() const;

    void OnCreate() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

private:
    void FindPlayer();
    void Enter(EnemyState next);
    void Perceive();
    void Patrol(float dt);
    void Wander(float dt);
    void Search(float dt);
    void Chase(float dt);
    void DriveAnimation();
    glm::vec3 PlayerHead() const;

    EnemyState state = EnemyState::Normal;
    float stateTime = 0;
    float unseenTime = 0;
    float pauseLeft = 0;
    bool seen = false;
    bool heard = false;
    glm::vec3 lastKnown{0};
    glm::vec3 home{0};

    Ref<NavMover> mover;
    Ref<EnemyAttack> attack;
    Ref<Rigidbody> body;
    Ref<AudioSource> voice;
    Ref<SceneObject> player;
    Ref<CharacterCapsule> playerCapsule;
};

} // namespace locura

LOCURA_ENUM(locura::EnemyState, {{"Normal", 0}, {"Alert", 1}, {"Attack", 2}, {"Hit", 3}, {"Death", 4}});
