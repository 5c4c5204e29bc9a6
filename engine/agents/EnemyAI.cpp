/*
 * Runs an enemy as a state machine: it patrols or wanders, looks into noises, chases a player it
 * sees, staggers when hit and dies. Each frame first refreshes the player reference, then sight
 * and hearing, then lets the current state act on seen, heard and lastKnown, and last updates the
 * animator. State changes here go through Enter, which also sets the mover's speed and switches
 * the attack component. The timers stateTime and pauseLeft are shared between states, so their
 * meaning depends on the current one. Death is final: no path here leads out of it.
 */
#include "engine/agents/EnemyAI.h"

#include "engine/agents/EnemyAttack.h"
#include "engine/agents/NavMover.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

namespace locura {

namespace {
// Up to this speed the agent counts as standing still for the animator.
constexpr float kMovingSpeed = 0.1f;
/// How fast an alert agent turns on the spot while it looks around, degrees per second.
constexpr float kLookAroundSpeed = 70;
/// An alert agent that never gets there (no path) gives up after this long.
constexpr float kGiveUpSearch = 20;
/// The ray aims this far below the top of the player's capsule.
constexpr float kHeadBelowTop = 0.15f;
}

void EnemyAI::OnCreate() {
    mover = GetComponent<NavMover>();
    if (!mover) mover = Object().AddComponent<NavMover>();
    attack = GetComponent<EnemyAttack>();
    body = GetComponent<Rigidbody>();
    voice = GetComponent<AudioSource>();
    if (!animator) animator = Object().GetComponentInChildren<Animator>(true);
    home = GetTransform().Position();
    // An agent hit before it has noticed anyone goes on alert, and this sends it home rather than
    // to an unset position.
    lastKnown = home;
    // Waypoints already on the mover win over patrolPoints.
    if (mover->waypoints.empty() && !patrolPoints.empty()) {
        mover->waypoints = patrolPoints;
        mover->loopWaypoints = true;
    }
    // The attack component is enabled only in the Attack state; Enter keeps to this from here on.
    if (EnemyAttack* a = attack.Get(); a && state != EnemyState::Attack) a->SetEnabled(false);
}

void EnemyAI::OnActivated() {
    // Switched on again: take up the state it was in.
    if (state == EnemyState::Death) return;
    // Entering the same state again restores the speed, goal and attack switch that OnDeactivated
    // or the pause undid, while stateTime carries on, except in Hit, which starts over.
    Enter(state);
}

void EnemyAI::OnDeactivated() {
    if (NavMover* m = mover.Get()) m->SetSpeed(0);
    if (EnemyAttack* a = attack.Get()) a->SetEnabled(false);
    if (Animator* anim = animator.Get()) {
        anim->SetBool("IsWalking", false);
        anim->SetBool("IsRunning", false);
    }
}

void EnemyAI::Hit() {
    if (state == EnemyState::Death || !IsActiveAndEnabled()) return;
    if (Animator* anim = animator.Get()) anim->SetTrigger("Hit");
    Enter(EnemyState::Hit);
}

void EnemyAI::Die() {
    if (state == EnemyState::Death || !IsActiveAndEnabled()) return;
    Enter(EnemyState::Death);
}

// Also called with the current state, so each case must bear being repeated; only a real change
// restarts stateTime.
void EnemyAI::Enter(EnemyState next) {
    const bool changed = next != state;
    state = next;
    if (changed) stateTime = 0;
    if (EnemyAttack* a = attack.Get()) {
        a->SetEnabled(next == EnemyState::Attack);
        if (next == EnemyState::Attack) a->SetTarget(player ? &player->GetTransform() : nullptr);
    }
    NavMover* m = mover.Get();
    switch (next) {
    case EnemyState::Normal:
        if (m) {
            m->SetSpeed(walkSpeed);
            m->FollowWaypoints();
        }
        // Wander counts this down, so zero lets it pick a first goal without waiting.
        pauseLeft = 0;
        break;
    case EnemyState::Alert:
        // Search counts this up from zero as the time spent looking around.
        pauseLeft = 0;
        if (m) {
            m->SetSpeed(runSpeed);
            m->SetDestination(lastKnown);
        }
        break;
    case EnemyState::Attack:
        if (m) m->SetSpeed(runSpeed);
        unseenTime = 0;
        break;
    case EnemyState::Hit:
        // A second hit during the stagger starts it again, though the state has not changed.
        stateTime = 0;
        if (m) m->SetSpeed(0);
        break;
    case EnemyState::Death:
        if (m) m->SetEnabled(false);
        if (Rigidbody* b = body.Get()) b->SetKinematic(true);
        if (Animator* anim = animator.Get()) {
            anim->SetBool("IsWalking", false);
            anim->SetBool("IsRunning", false);
            anim->SetTrigger("Die");
        }
        if (AudioSource* v = voice.Get()) {
            v->Stop();
            if (deathClip) v->PlayOneShot(deathClip);
        }
        break;
    }
}

// Perceive needs the reference FindPlayer refreshes, and the states need what Perceive finds, so
// the order matters. A dead agent returns early, which keeps the walking flags Enter cleared, and
// disables itself after deathDuration.
void EnemyAI::OnFrame() {
    const float dt = Time::DeltaTime();
    stateTime += dt;
    if (state == EnemyState::Death) {
        if (stateTime >= deathDuration) SetEnabled(false);
        return;
    }
    FindPlayer();
    Perceive();
    switch (state) {
    case EnemyState::Normal:
        if (seen) Enter(EnemyState::Attack);
        else if (heard) Enter(EnemyState::Alert);
        else Patrol(dt);
        break;
    case EnemyState::Alert:
        if (seen) Enter(EnemyState::Attack);
        else Search(dt);
        break;
    case EnemyState::Attack: Chase(dt); break;
    case EnemyState::Hit:
        if (stateTime >= hitDuration) Enter(seen ? EnemyState::Attack : EnemyState::Alert);
        break;
    case EnemyState::Death: break;
    }
    DriveAnimation();
}

// Keeps the cached player while it is active and otherwise searches by tag. The capsule and the
// attack target are replaced with it, so neither stays tied to the former player; all become null
// if none is found.
void EnemyAI::FindPlayer() {
    if (player && player->ActiveInHierarchy()) return;
    player.Reset(Object().GetWorld().FindWithTag("Player"));
    playerCapsule.Reset(player ? player->GetComponent<CharacterCapsule>() : nullptr);
    if (EnemyAttack* a = attack.Get()) a->SetTarget(player ? &player->GetTransform() : nullptr);
}

void EnemyAI::Perceive() {
    seen = SeesPlayer();
    heard = !seen && HearsPlayer();
    // Both tests fail without a player, so the dereference is reached only when there is one.
    if (seen || heard) lastKnown = player->GetTransform().Position();
}

// Needs a player. With a capsule 1.8 high the point lies 0.9 - 0.15 = 0.75 above its centre;
// without a capsule the agent's own eyeHeight stands in for the player's.
glm::vec3 EnemyAI::PlayerHead() const {
    if (const CharacterCapsule* c = playerCapsule.Get())
        return c->WorldCenter() + glm::vec3(0, c->WorldHeight() * 0.5f - kHeadBelowTop, 0);
    return player->GetTransform().Position() + glm::vec3(0, eyeHeight, 0);
}

bool EnemyAI::SeesPlayer() const {
    const SceneObject* target = player.Get();
    if (!target || !target->ActiveInHierarchy()) return false;
    const glm::vec3 eye = GetTransform().Position() + glm::vec3(0, eyeHeight, 0);
    const glm::vec3 to = PlayerHead() - eye;
    const float distance = glm::length(to);
    if (distance > sightRange) return false;
    if (distance < 1e-4f) return true;
    const glm::vec2 flatTo(to.x, to.z);
    const glm::vec3 forward = GetTransform().Forward();
    const glm::vec2 flatForward(forward.x, forward.z);
    // The angle is measured on the ground plane, so height does not count. sightAngle is the full
    // cone: 110 allows 55 degrees to either side. A player almost straight above or below has no
    // usable flat direction and skips this test.
    if (glm::length(flatTo) > 1e-3f && glm::length(flatForward) > 1e-3f) {
        const float cosine = glm::dot(glm::normalize(flatTo), glm::normalize(flatForward));
        // Rounding can push the cosine just past 1, where acos would give NaN.
        if (glm::degrees(std::acos(glm::clamp(cosine, -1.0f, 1.0f))) > sightAngle * 0.5f) return false;
    }
    // The ray runs a little past the head point. Hitting nothing counts as unseen, and a hit on a
    // child of the player counts as the player.
    const auto hit = Physics::Raycast(eye, to / distance, distance + 0.3f);
    if (!hit || !hit->object) return false;
    return hit->object == target || hit->object->GetTransform().IsChildOf(&target->GetTransform());
}

// Loudness comes from horizontal speed alone, so falling is silent, and walls do not muffle it.
// With thresholds of 4 and 1.5, a speed of 3 uses the walking range and a speed of 1 is not heard.
bool EnemyAI::HearsPlayer() const {
    const SceneObject* target = player.Get();
    const CharacterCapsule* capsule = playerCapsule.Get();
    if (!target || !capsule || !target->ActiveInHierarchy()) return false;
    const glm::vec3 v = capsule->Velocity();
    const float speed = glm::length(glm::vec2(v.x, v.z));
    const float range = speed >= runNoiseSpeed ? hearingRunRange : (speed >= walkNoiseSpeed ? hearingWalkRange : 0.0f);
    return range > 0 && glm::distance(target->GetTransform().Position(), GetTransform().Position()) <= range;
}

void EnemyAI::Patrol(float dt) {
    if (patrolPoints.empty()) Wander(dt);
}

void EnemyAI::Wander(float dt) {
    NavMover* m = mover.Get();
    if (!m || wanderRadius <= 0) return;
    // The pause runs only after arrival, because travelling returns before the countdown.
    if (m->CurrentGoal() != NavMover::Goal::None && !m->Arrived()) return;
    pauseLeft -= dt;
    if (pauseLeft > 0) return;
    pauseLeft = wanderPause;
    const float angle = Random::Range(0.0f, 2 * glm::pi<float>());
    // The square root spreads goals evenly over the disc: a random value of 0.25 gives half the
    // radius, which encloses a quarter of the area.
    const float radius = wanderRadius * std::sqrt(Random::Value());
    m->SetDestination(home + glm::vec3(std::sin(angle) * radius, 0, std::cos(angle) * radius));
}

void EnemyAI::Search(float dt) {
    NavMover* m = mover.Get();
    if (heard && m) m->SetDestination(lastKnown);
    // The give-up time thus counts from the last noise heard.
    if (heard) stateTime = 0;
    // An agent without a mover or off the mesh cannot travel, so it looks around where it stands.
    const bool there = !m || m->Arrived() || !m->OnMesh();
    if (!there) {
        if (stateTime >= kGiveUpSearch) Enter(EnemyState::Normal);
        return;
    }
    pauseLeft += dt;
    GetTransform().RotateLocal(glm::vec3(0, kLookAroundSpeed * dt, 0));
    if (pauseLeft >= alertDuration) Enter(EnemyState::Normal);
}

// Hearing is enough to keep a chase going. With neither sense, the agent still heads for lastKnown
// until loseSightTime has passed, then searches there.
void EnemyAI::Chase(float dt) {
    if (seen || heard) unseenTime = 0;
    else unseenTime += dt;
    if (unseenTime >= loseSightTime) {
        pauseLeft = 0;
        Enter(EnemyState::Alert);
        return;
    }
    if (NavMover* m = mover.Get()) m->SetDestination(lastKnown);
}

void EnemyAI::DriveAnimation() {
    Animator* anim = animator.Get();
    const NavMover* m = mover.Get();
    if (!anim) return;
    // Uses the actual velocity, not the set speed, so a blocked agent does not walk on the spot.
    const bool moving = m && glm::length(m->Velocity()) > kMovingSpeed;
    const bool fast = state == EnemyState::Alert || state == EnemyState::Attack;
    anim->SetBool("IsWalking", moving);
    anim->SetBool("IsRunning", moving && fast);
}

} // namespace locura

// The mover, attack, body and voice are not registered, since OnCreate finds them on the object;
// animator is, and OnCreate looks for one only when it is unset.
LOCURA_REGISTER_NAMED(locura::EnemyAI, "EnemyAI") {
    using locura::EnemyAI;
    c.Field("patrolPoints", &EnemyAI::patrolPoints);
    c.Field("wanderRadius", &EnemyAI::wanderRadius);
    c.Field("wanderPause", &EnemyAI::wanderPause);
    c.Field("walkSpeed", &EnemyAI::walkSpeed);
    c.Field("runSpeed", &EnemyAI::runSpeed);
    c.Field("sightRange", &EnemyAI::sightRange);
    c.Field("sightAngle", &EnemyAI::sightAngle);
    c.Field("eyeHeight", &EnemyAI::eyeHeight);
    c.Field("hearingRunRange", &EnemyAI::hearingRunRange);
    c.Field("hearingWalkRange", &EnemyAI::hearingWalkRange);
    c.Field("runNoiseSpeed", &EnemyAI::runNoiseSpeed);
    c.Field("walkNoiseSpeed", &EnemyAI::walkNoiseSpeed);
    c.Field("alertDuration", &EnemyAI::alertDuration);
    c.Field("loseSightTime", &EnemyAI::loseSightTime);
    c.Field("hitDuration", &EnemyAI::hitDuration);
    c.Field("deathDuration", &EnemyAI::deathDuration);
    c.Field("deathClip", &EnemyAI::deathClip);
    c.Field("animator", &EnemyAI::animator);
    c.Property("state", &EnemyAI::State, nullptr);
    c.Property("lastKnownPosition", &EnemyAI::LastKnownPosition, nullptr);
    c.Op("Hit", &EnemyAI::Hit);
    c.Op("Die", &EnemyAI::Die);
    c.Op("IsDead", &EnemyAI::IsDead);
}
