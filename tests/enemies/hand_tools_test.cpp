#include <gtest/gtest.h>

#include "enemies/AcidicWater.h"
#include "enemies/CutersOff.h"
#include "enemies/InApp_Tools.h"
#include "enemies/InApp_ToolsShow.h"
#include "enemies/ToolPickup.h"
#include "enemies/Weapon_System.h"
#include "enemies/lookingtoplayer.h"
#include "enemy_fixture.h"
#include "interaction/DetectObjectThroughRayCast.h"
#include "interaction/FixedTouchField.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui.h"
#include "state/PrefKeys.h"

using namespace bz;

// Shared ground for the tool tests: a room with a motionless enemy, a trigger volume to push into
// her, and small builders for interface objects. Each derived class adds the wiring of its own
// tool.
class HandTools : public EnemyTest {
 protected:
  void SetUp() override {
    // Comes first because it opens the preferences in the test's own folder; the wipe at the end
    // of this method needs that done.
    EnemyTest::SetUp();
    DetectObjectThroughRayCast::BelzoraActiveImage = false;
    CutersOff::toolspanel_ = true;   // the hint has its own test
    Prefs::deleteAll();
  }
  void TearDown() override {
    DetectObjectThroughRayCast::BelzoraActiveImage = false;
    CutersOff::toolspanel_ = false;
    // Some tests stop the game clock, and a failed assertion could leave it stopped for the next
    // test.
    Time::setTimeScale(1);
    EnemyTest::TearDown();
  }
  // Belzora standing still (practice speeds) in an open room, the player in front of her.
  EnemyScript* room(const char* tag = "Enemy") {
    floor();
    bake();
    waypoint("WayPointA", {-6, 0, -6});
    waypoint("WayPointB", {6, 0, -6});
    player({0, 0, -2});
    // Must precede enemy(), as she takes her speeds from the difficulty when she starts.
    GameManager::currentSelectedDifficultyLevel = DifficultyLevel::PRACTICE;
    // Yaw 180 turns her towards -z, where the player stands. The tag, compared by its text,
    // decides the name as well.
    EnemyScript* e = enemy({0, 0, 0}, 180, tag == std::string("Enemy") ? "Belzora" : "Hulvek", tag);
    // With her sight off, FollowPlayerCheck can turn true here only through what a tool does.
    sight(e)->setEnabled(false);
    frames(1);
    return e;
  }
  // A tool's trigger volume in front of the player, pushed into her when used.
  GameObject* blade(const char* name, Vec3 at) {
    GameObject* b = make(name, at);
    b->layer = kLayerIgnoreRaycast;
    auto* c = b->addComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = {0.3f, 0.3f, 0.6f};
    return b;
  }
  // Jumps the tool to the spot and runs three frames so that the contact is noticed. Those 0.05 s
  // count towards the delays the tests measure.
  static void reach(GameObject* tool, Vec3 to) {
    tool->transform().setPosition(to);
    frames(3);
  }
  // A gauge that starts empty; its fill amount runs from 0 to 1.
  static Image* gauge(const char* name) {
    GameObject* o = make(name, {0, 0, 0});
    auto* img = o->addComponent<Image>();
    img->type = ImageType::Filled;
    img->setFillAmount(0);
    return img;
  }
  // Starts inactive, so a test that finds it active knows the tool showed it.
  static GameObject* hidden(const char* name) {
    GameObject* o = make(name, {0, 0, 0});
    o->setActive(false);
    return o;
  }
};

class Cutter : public HandTools {
 protected:
  // The cutter with its body: a standing figure that falls when cut down.
  void build(EnemyScript* e) {
    // Call after room(): the body's look-at script needs the player to exist already.
    belzora = e;
    body = World::get().createDetached("AnimatedBelzora");
    body->addComponent<Animator>()->controller = "died_body";
    auto* rb = body->addComponent<Rigidbody>();
    rb->useGravity = false;
    auto* box = body->addComponent<BoxCollider>();
    box->size = {0.5f, 0.3f, 1.6f};
    box->center = {0, 0.15f, 0};
    // Standing, the body has neither gravity nor a working collider; the takedown turns both on
    // and her return undoes the collider.
    box->setEnabledFlagOnly(false);
    body->addComponent<lookingtoplayer>()->target = &player_->transform();
    // Cleared before activateNew(), so the body joins the world already hidden.
    body->setActiveFlagOnly(false);
    World::get().activateNew(body);
    // The volume is 0.6 deep, so it spans z from -1.8 to -1.2 and stays clear of her own 0.4
    // radius until reach() moves it.
    cutter = blade("Cutter", {0, 1, -1.5f});
    cutter->addComponent<AudioSource>()->clip = Assets::find<AudioClip>("cutting");
    button = make("CutterButton", {0, 0, 0});
    fill = hidden("Fillimage");
    blood = hidden("BloodParticles");
    ws = cutter->addComponent<Weapon_System>();
    ws->RealBelzora = e->gameObject();
    ws->AnimatedBelzora = body;
    ws->anim = body->getComponent<Animator>();
    ws->cutterimage = gauge("CutGauge");
    ws->Fillimage = fill;
    ws->BloodParticles = blood;
    ws->CutterButton = button;
    // A single charge, so one finished cut must leave none and take the button away.
    Prefs::setInt(PrefKeys::PurchaseCutter, 1);
    frames(1);
  }
  float cut() const { return ws->cutterimage->fillAmount(); }
  EnemyScript* belzora = nullptr;
  GameObject *body = nullptr, *cutter = nullptr, *button = nullptr, *fill = nullptr, *blood = nullptr;
  Weapon_System* ws = nullptr;
};

// The gauge fills in 5 s. At half, about 2.5 s in, she goes down and the 15 s timer starts; at
// full the charge is spent. She is therefore due back about 17.5 s after the cut began, which the
// last two waits bracket.
TEST_F(Cutter, AHeldCutCutsHerDownForFifteenSecondsAndSpendsTheCharge) {
  build(room());
  const Vec3 stood = pos(belzora);
  ws->OnDown();
  EXPECT_TRUE(ws->audioData->isPlaying());
  reach(cutter, stood + Vec3(0, 1, 0));
  ASSERT_TRUE(ws->cuterimageappears);
  EXPECT_FALSE(belzora->gameObject()->activeSelf()) << "the body takes her place";
  EXPECT_TRUE(body->activeSelf());
  EXPECT_LT(flat(pos(body), stood), 0.01f);
  EXPECT_TRUE(blood->activeSelf());
  EXPECT_TRUE(fill->activeSelf());
  // With the three frames in reach() this is 2.45 s of cutting, just under half the gauge.
  seconds(2.4f);
  EXPECT_FALSE(ws->belzorahit);
  EXPECT_FALSE(DetectObjectThroughRayCast::BelzoraActiveImage);
  seconds(0.2f);   // half the gauge: the takedown
  EXPECT_TRUE(ws->belzorahit);
  // From here the standing figure becomes a falling one: gravity and collider come on, and it
  // stops turning to the player.
  EXPECT_TRUE(body->getComponent<Animator>()->getBool("died"));
  EXPECT_TRUE(body->getComponent<Rigidbody>()->useGravity);
  EXPECT_FALSE(body->getComponent<lookingtoplayer>()->enabled());
  EXPECT_TRUE(body->getComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(DetectObjectThroughRayCast::BelzoraActiveImage) << "the stun gauge runs";
  ws->OnUp();   // past half: the cut runs on without the button
  EXPECT_TRUE(ws->cuterimageappears);
  // About 4.95 s of cutting, so the gauge is not yet full and the charge must still be there.
  seconds(2.3f);
  EXPECT_EQ(Prefs::getInt(PrefKeys::PurchaseCutter), 1);
  seconds(0.2f);   // the full gauge at 5 s
  EXPECT_EQ(Prefs::getInt(PrefKeys::PurchaseCutter), 0);
  EXPECT_FALSE(button->activeSelf()) << "no charge left";
  EXPECT_FLOAT_EQ(cut(), 0.0f);
  EXPECT_FALSE(fill->activeSelf());
  EXPECT_FALSE(blood->activeSelf());
  EXPECT_FALSE(belzora->gameObject()->activeSelf()) << "still down";
  seconds(12.3f);   // 17.4 s from the start of the cut
  EXPECT_FALSE(belzora->gameObject()->activeSelf());
  seconds(0.3f);
  EXPECT_TRUE(belzora->gameObject()->activeSelf()) << "back 15 s after the takedown";
  EXPECT_FALSE(body->activeSelf());
  EXPECT_LT(flat(pos(belzora), pos(body)), 0.05f) << "she stands up where the body lies";
  EXPECT_TRUE(belzora->FollowPlayerCheck) << "and goes straight for the player";
  EXPECT_FALSE(DetectObjectThroughRayCast::BelzoraActiveImage);
  // The takedown's changes are undone, leaving the body ready to stand in for her again.
  EXPECT_FALSE(body->getComponent<Animator>()->getBool("died"));
  EXPECT_TRUE(body->getComponent<lookingtoplayer>()->enabled());
  EXPECT_FALSE(body->getComponent<BoxCollider>()->enabled());
}

TEST_F(Cutter, ReleasedBeforeHalfTheCutIsAbandonedAndTheGaugeCarriesOver) {
  build(room());
  const Vec3 stood = pos(belzora);
  ws->OnDown();
  reach(cutter, stood + Vec3(0, 1, 0));
  ASSERT_TRUE(ws->cuterimageappears);
  seconds(1);
  reach(cutter, {0, 1, -1.5f});   // the blade leaves her body before the release
  ws->OnUp();
  const float partial = cut();
  // One second of a five-second gauge is 0.2. The frames run by the two reach() calls can add up
  // to about 0.02, which the tolerance covers.
  EXPECT_NEAR(partial, 0.2f, 0.03f);
  EXPECT_FALSE(ws->cuterimageappears);
  EXPECT_FALSE(ws->buttonpressed);
  EXPECT_TRUE(belzora->gameObject()->activeSelf()) << "she is back where she stood";
  EXPECT_LT(flat(pos(belzora), stood), 0.05f);
  EXPECT_FALSE(body->activeSelf());
  seconds(1);
  EXPECT_FLOAT_EQ(cut(), partial) << "the gauge keeps its value";
  EXPECT_EQ(Prefs::getInt(PrefKeys::PurchaseCutter), 1);
  ws->OnDown();
  reach(cutter, stood + Vec3(0, 1, 0));
  // From 0.2 the gauge needs another 0.3 to reach half, which is 1.5 s. Starting from zero it
  // would need 2.5 s, so a takedown by now shows that the earlier progress counted.
  seconds(1.6f);
  EXPECT_TRUE(ws->belzorahit) << "the next cut continues from it";
}

TEST_F(Cutter, AReleaseWithNoCutUnderWayLeavesHerWhereSheIs) {
  build(room());
  // If a release moved her to the body regardless, she would jump to this far corner and the
  // position check below would catch it.
  body->transform().setPosition({5, 0, 5});   // where a body of long ago lies
  const Vec3 stood = pos(belzora);
  ws->OnDown();
  // The blade is never moved, so it stays short of her and no cut begins although the button is
  // held.
  seconds(0.5f);
  ws->OnUp();
  frames(2);
  EXPECT_LT(flat(pos(belzora), stood), 0.01f);
  EXPECT_TRUE(belzora->gameObject()->activeSelf());
  EXPECT_FALSE(body->activeSelf());
  EXPECT_FALSE(ws->buttonpressed);
}

// The Enemy1 tag is the difference from the other cutter tests: the same press and contact must
// leave this enemy standing. The field named belzora holds Hulvek here.
TEST_F(Cutter, HulvekIsNotCut) {
  build(room("Enemy1"));
  ws->OnDown();
  reach(cutter, pos(belzora) + Vec3(0, 1, 0));
  seconds(1);
  EXPECT_FALSE(ws->cuterimageappears);
  EXPECT_TRUE(belzora->gameObject()->activeSelf());
}

class Cross : public HandTools {};

// Follows one raising from press to lowering: the gauge fills over 10 s, then a charge goes, the
// light, gauge and button disappear and the chase begins.
TEST_F(Cross, RaisedForTenSecondsItSpendsOneChargeAndSendsHerBackToTheChase) {
  EnemyScript* e = room();
  GameObject* hands = make("Hands", {0, 0, 0});
  hands->addComponent<Animator>()->controller = "hands";
  GameObject* button = make("CrossButton", {0, 0, 0});
  GameObject* light = hidden("CrossLight");
  GameObject* parent = hidden("CrossGauge");
  GameObject* holder = make("Cross", {0, 0, 0});
  auto* c = holder->addComponent<cross_>();
  c->RefillImage = gauge("CrossFill");
  c->RefillImageParent = parent;
  c->crossLight = light;
  c->HandsAnim = hands->getComponent<Animator>();
  c->Cross_Button = button;
  Prefs::setInt(PrefKeys::PurchaseCross, 1);
  frames(1);
  // Only the change is compared, as the counter is not reset for this test.
  const int vib = App::vibrationCount();
  c->CrossButton();
  EXPECT_TRUE(cross_::crossOn);
  EXPECT_TRUE(hands->getComponent<Animator>()->getBool("Cross"));
  EXPECT_GT(App::vibrationCount(), vib);
  frames(1);
  EXPECT_TRUE(light->activeSelf());
  EXPECT_TRUE(parent->activeSelf());
  seconds(5);
  EXPECT_NEAR(c->RefillImage->fillAmount(), 0.5f, 0.02f);
  // A second press while raised: a second lowering is scheduled, the gauge goes on.
  c->CrossButton();
  // Just over 9.9 s since the first press. The second press must not put off the first one's
  // lowering, which the next 0.2 s reaches.
  seconds(4.9f);
  EXPECT_TRUE(cross_::crossOn);
  EXPECT_EQ(Prefs::getInt(PrefKeys::PurchaseCross), 1);
  seconds(0.2f);   // 10 s after the first press
  EXPECT_FALSE(cross_::crossOn);
  EXPECT_EQ(Prefs::getInt(PrefKeys::PurchaseCross), 0) << "the gauge filled: one charge spent";
  EXPECT_FALSE(button->activeSelf());
  EXPECT_FALSE(parent->activeSelf());
  EXPECT_FALSE(light->activeSelf());
  EXPECT_FALSE(hands->getComponent<Animator>()->getBool("Cross"));
  EXPECT_TRUE(e->FollowPlayerCheck);
}

class Acid : public HandTools {
 protected:
  // Takes the enemy from room() and wires the bottle to her, to the blinded figure that replaces
  // her and to the splash.
  void build(EnemyScript* e) {
    belzora = e;
    blind = hidden("BlindBelzora");
    splash = hidden("WaterParticle");
    button = make("AcidButton", {0, 0, 0});
    bottle = blade("Acid", {0, 1, -1.5f});
    aw = bottle->addComponent<AcidicWater>();
    aw->RealBelzora = e->gameObject();
    aw->BlindBelzora = blind;
    aw->WaterParticle = splash;
    aw->AcidButton = button;
    // One charge, so a single throw empties the supply and the button must go.
    Prefs::setInt(PrefKeys::PurchaseAcid, 1);
    frames(1);
  }
  EnemyScript* belzora = nullptr;
  GameObject *blind = nullptr, *splash = nullptr, *button = nullptr, *bottle = nullptr;
  AcidicWater* aw = nullptr;
};

TEST_F(Acid, AThrowBlindsHerForTenSecondsForOneCharge) {
  build(room());
  const Vec3 stood = pos(belzora);
  aw->OnDown();
  reach(bottle, stood + Vec3(0, 1, 0));
  EXPECT_FALSE(belzora->gameObject()->activeSelf());
  EXPECT_TRUE(blind->activeSelf());
  EXPECT_LT(flat(pos(blind), stood), 0.01f);
  EXPECT_TRUE(splash->activeSelf());
  // Spent on contact, and only once, although the bottle stays against her for several frames.
  EXPECT_EQ(Prefs::getInt(PrefKeys::PurchaseAcid), 0) << "one throw, one charge";
  aw->OnUp();
  seconds(1.05f);
  EXPECT_FALSE(splash->activeSelf());
  blind->transform().setPosition(stood + Vec3(2, 0, 1));   // the blinded figure stumbles off
  // 0.05 + 1.05 + 8.8 = 9.9 s since the throw; the 0.3 s after it takes the clock past ten.
  seconds(8.8f);
  EXPECT_FALSE(belzora->gameObject()->activeSelf());
  seconds(0.3f);
  EXPECT_TRUE(belzora->gameObject()->activeSelf());
  EXPECT_FALSE(blind->activeSelf());
  // She reappears where the blinded figure ended up, not where the acid hit her.
  EXPECT_LT(flat(pos(belzora), stood + Vec3(2, 0, 1)), 0.05f);
  EXPECT_TRUE(belzora->FollowPlayerCheck);
  EXPECT_FALSE(button->activeSelf()) << "no acid left";
}

TEST_F(Acid, HulvekIsNotBlindedAndAnUnheldBottleDoesNothing) {
  build(room("Enemy1"));
  aw->OnDown();
  reach(bottle, pos(belzora) + Vec3(0, 1, 0));
  EXPECT_TRUE(belzora->gameObject()->activeSelf());
  EXPECT_EQ(Prefs::getInt(PrefKeys::PurchaseAcid), 1);
  // The second half starts with a fresh bottle and enemy. This time the tag is the right one but
  // OnDown() is never called, so contact alone is being tested.
  World::get().clearAll();
  build(room());
  reach(bottle, pos(belzora) + Vec3(0, 1, 0));   // not thrown
  EXPECT_TRUE(belzora->gameObject()->activeSelf());
}

// Three tool sets of two hidden objects each, run by one InApp_ToolsShow. The hands start hidden,
// while the buttons and the hint start shown, so tests can see either change.
class ToolSets : public HandTools {
 protected:
  void SetUp() override {
    HandTools::SetUp();
    GameObject* ui = make("Tools", {0, 0, 0});
    show = ui->addComponent<InApp_ToolsShow>();
    for (const char* n : {"CutterModel", "CutterUse"}) show->CutterTools.push_back(hidden(n));
    for (const char* n : {"CrossModel", "CrossUse"}) show->CrossTools.push_back(hidden(n));
    for (const char* n : {"AcidModel", "AcidUse"}) show->AcidTools.push_back(hidden(n));
    show->hands = hidden("Hands");
    show->ChangeWeaponButton = make("ChangeWeaponButton", {0, 0, 0});
    show->WatchAdButton = make("WatchAdButton", {0, 0, 0});
    show->ToolsHintPanel = make("ToolsHint", {0, 0, 0});
    frames(1);
  }
  // Writes the stored counts directly; the tool display reads them again each frame, so a frame
  // has to pass before they take effect.
  void charges(int cutter, int cross, int acid) {
    Prefs::setInt(PrefKeys::PurchaseCutter, cutter);
    Prefs::setInt(PrefKeys::PurchaseCross, cross);
    Prefs::setInt(PrefKeys::PurchaseAcid, acid);
  }
  // Looks at the first object of each set and joins the names of those showing. Two sets left on
  // together would give "cutter+cross" and fail a comparison with a single name.
  std::string shown() const {
    std::string s;
    for (auto [name, set] : {std::pair{"cutter", &show->CutterTools}, {"cross", &show->CrossTools}, {"acid", &show->AcidTools}})
      if ((*set)[0]->activeSelf()) s += (s.empty() ? "" : "+") + std::string(name);
    return s.empty() ? "none" : s;
  }
  InApp_ToolsShow* show = nullptr;
};

TEST_F(ToolSets, TheChangeToolButtonStepsCrossCutterAcidAndFallsBackByCharges) {
  struct Row { const char* name; int cutter, cross, acid; const char* before; const char* after; bool hands, changeButton; };
  // With a set already shown, the button steps cross, cutter, acid and back to cross. With none
  // shown, it takes the first charged tool in the order cutter, cross, acid.
  const Row rows[] = {
      {"nothing shown, all charged: the cutter", 1, 1, 1, "none", "cutter", true, true},
      {"nothing shown, no cutter: the cross", 0, 1, 1, "none", "cross", true, true},
      {"nothing shown, acid only", 0, 0, 2, "none", "acid", true, true},
      {"cross shown: the cutter next", 1, 1, 1, "cross", "cutter", true, true},
      {"cutter shown: the acid next, charged or not", 1, 1, 0, "cutter", "acid", true, true},
      {"acid shown: the cross next", 1, 1, 1, "acid", "cross", true, true},
      {"one cutter and nothing else: the button goes", 1, 0, 0, "none", "cutter", true, false},
      {"no charges at all: everything goes", 0, 0, 0, "cutter", "none", false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Earlier rows can hide the button, so it is shown again before each one.
    show->ChangeWeaponButton->setActive(true);
    charges(r.cutter, r.cross, r.acid);
    if (std::string(r.before) == "cutter") show->ShowSet(show->CutterTools);
    else if (std::string(r.before) == "cross") show->ShowSet(show->CrossTools);
    else if (std::string(r.before) == "acid") show->ShowSet(show->AcidTools);
    else for (auto* set : {&show->CutterTools, &show->CrossTools, &show->AcidTools}) for (auto* o : *set) o->setActive(false);
    frames(1);   // the checks are taken every frame
    show->WeaponsButton();
    EXPECT_EQ(shown(), r.after);
    EXPECT_EQ(show->hands->activeSelf(), r.hands);
    EXPECT_EQ(show->ChangeWeaponButton->activeSelf(), r.changeButton);
  }
}

TEST_F(ToolSets, ARewardedCutterIsOneChargeASecondAfterTheVideo) {
  // Starting from one charge is the telling case: adding would give two, while setting still gives
  // one.
  for (int before : {0, 1}) {
    SCOPED_TRACE(before);
    charges(before, 0, 0);
    show->WatchAdButton->setActive(true);
    show->ToolsHintPanel->setActive(true);
    Time::setTimeScale(0);   // a video pauses the game
    show->Oncomplete_fun();
    // The clock must run again at once, or the one-second delay that follows would never pass in
    // game time.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    seconds(0.9f);
    EXPECT_TRUE(show->WatchAdButton->activeSelf());
    seconds(0.2f);
    EXPECT_EQ(Prefs::getInt(PrefKeys::PurchaseCutter), 1) << "set to one, not one more";
    EXPECT_EQ(shown(), "cutter");
    EXPECT_FALSE(show->WatchAdButton->activeSelf());
    EXPECT_FALSE(show->ToolsHintPanel->activeSelf());
  }
}

TEST_F(ToolSets, TheLookFieldEmptiesTheChargesAndOffersTheVideoAfterThirtySeconds) {
  // Three different non-zero counts, so each zero read later must have been written by the look
  // field.
  charges(3, 2, 1);
  GameObject* field = World::get().createDetached("LookField");
  auto* f = field->addComponent<FixedTouchField>();
  f->WatchAdButton = show->WatchAdButton;
  f->WeaponChangeButton = show->ChangeWeaponButton;
  show->WatchAdButton->setActive(false);
  show->ChangeWeaponButton->setActive(false);
  Log::clear();
  // The field is built detached and joins the world only now, after its buttons are assigned and
  // the log is cleared, so the messages checked below come from its start.
  World::get().activateNew(field);
  frames(1);
  // The default of -1 separates a stored zero from a key that is missing altogether.
  for (const char* k : {PrefKeys::PurchaseCutter, PrefKeys::PurchaseCross, PrefKeys::PurchaseAcid}) EXPECT_EQ(Prefs::getInt(k, -1), 0) << k;
  EXPECT_TRUE(Log::contains(" cutter 0"));
  EXPECT_TRUE(Log::contains(" cross 0"));
  EXPECT_TRUE(Log::contains(" acid 0"));
  // Just over 29.9 s with the first frame; the 0.2 s after it passes the thirty.
  seconds(29.9f);
  EXPECT_FALSE(show->WatchAdButton->activeSelf());
  seconds(0.2f);
  EXPECT_TRUE(show->WatchAdButton->activeSelf());
  f->ShowAD();
  EXPECT_EQ(Prefs::getInt(PrefKeys::PurchaseCutter), 1);
  EXPECT_FALSE(show->WatchAdButton->activeSelf());
  EXPECT_TRUE(show->ChangeWeaponButton->activeSelf());
  EXPECT_TRUE(Log::contains("player prefs 1"));
}

TEST_F(ToolSets, TheToolsHintPausesTheGameOnceAndAHiddenToolPutsItsVolumesAway) {
  // SetUp() marks the hint as already seen for the other tests; this one needs it unseen.
  CutersOff::toolspanel_ = false;
  GameObject* hint = hidden("ToolsHintWeapon");
  GameObject* vol = make("CutterVolume", {0, 0, 0});
  GameObject* hands = make("Hands", {0, 0, 0});
  GameObject* tool = World::get().createDetached("CutterModel");
  auto* co = tool->addComponent<CutersOff>();
  co->ToolsHintWeapon = hint;
  co->CutterCollider = {vol};
  co->Hands = hands;
  // Added to the world hidden, so that the setActive(true) below is its first showing and brings
  // up the hint.
  tool->setActiveFlagOnly(false);
  World::get().activateNew(tool);
  tool->setActive(true);
  EXPECT_TRUE(hint->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(CutersOff::toolspanel_);
  frames(120);
  EXPECT_TRUE(hint->activeSelf()) << "game time stands still: the 7 s do not pass";
  Time::setTimeScale(1);   // the hint's close button
  // The seven seconds run in game time, so they elapse only after the clock has been restarted.
  seconds(7.1f);
  EXPECT_FALSE(hint->activeSelf());
  // Hidden: its volumes and the hands go; shown again, no second hint.
  tool->setActive(false);
  EXPECT_FALSE(vol->activeSelf());
  EXPECT_FALSE(hands->activeSelf());
  // toolspanel_ is still true from the first showing, which is what holds back a second hint and a
  // second pause.
  tool->setActive(true);
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(ToolSets, TheChooserEquipsOneToolAndCloses) {
  GameObject* panel = make("Chooser", {0, 0, 0});
  auto* ch = panel->addComponent<InApp_Tools>();
  ch->Hands = show->hands;
  ch->Cross = show->CrossTools[0];
  ch->CrossImage = show->CrossTools[1];
  ch->CrossCollider = hidden("CrossVolume");
  // One call has to show the hands, the cross, its image and its volume, all hidden until now, and
  // close the panel it was chosen from.
  ch->CrossFunc();
  EXPECT_TRUE(show->hands->activeSelf());
  EXPECT_TRUE(ch->Cross->activeSelf());
  EXPECT_TRUE(ch->CrossImage->activeSelf());
  EXPECT_TRUE(ch->CrossCollider->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ToolSets, ACrossFoundInTheHouseIsOneChargeInTheHands) {
  floor();
  GameObject* p = make("CrossPickup", {2, 1, 0});
  auto* vol = p->addComponent<BoxCollider>();
  vol->isTrigger = true;
  vol->size = {0.9f, 1.6f, 0.9f};
  auto* pick = p->addComponent<ToolPickup>();
  pick->key = PrefKeys::PurchaseCross;
  pick->tools = show;
  show->ChangeWeaponButton->setActive(false);
  // The player's body: the controller and the trigger volume, both tagged "Player".
  GameObject* walker = make("Player", {-2, 0.9f, 0});
  walker->tag = "Player";
  // Two volumes of different radius on one body reach the pickup in different frames: its near
  // face is at x = 1.55, so the wider one touches from about 1.15 and the narrower from about 1.3.
  for (float r : {0.25f, 0.4f}) {
    auto* c = walker->addComponent<CapsuleCollider>();
    c->isTrigger = true;
    c->radius = r;
    c->height = 1.8f;
  }
  frames(2);
  for (int i = 0; i < 60; ++i) {
    // Covers 4 units in 59 steps, about 0.07 a frame, far less than the pickup's 0.9 width, so the
    // body cannot skip over it. Dividing by 59 puts the last frame exactly at x = 2.
    walker->transform().setPosition(glm::mix(Vec3(-2, 0.9f, 0), Vec3(2, 0.9f, 0), float(i) / 59));
    frames(1);
  }
  EXPECT_EQ(Prefs::getInt(PrefKeys::PurchaseCross), 1) << "one charge, however many of the body's volumes touch it";
  EXPECT_EQ(shown(), "cross");
  EXPECT_TRUE(show->hands->activeSelf());
  EXPECT_TRUE(show->ChangeWeaponButton->activeSelf());
  // The pickup takes itself away, so it cannot be collected again.
  EXPECT_FALSE(p->activeSelf());
}
