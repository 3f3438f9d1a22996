// The three level-end verdicts: what each does at once, the phase during its
// 3 seconds and after them, and the outcome panel it leads to.
#include "Banco.h"

#include "locomotive/TrenComun.h"
#include "platform/anim/Animator.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UiText.h"

using namespace chuchu;

namespace {

// Checks how a level ends by arrival, collision or lack of coal, and the message that follows.
// Each case sets up the cause in g or by the train's position, lets the driver loop start the
// verdict, checks what happens at once, and then counts frames to the outcome panel. The wait of 3
// seconds is 90 frames here. An arrival keeps g::juego at 0 until the wait is over, while a
// collision or an empty coal supply sets it to 9 from the start.
class Veredictos : public Banco {
protected:
    std::string linea(const char* label) { return obj(label).component<UiText>().getText(); }
    std::string conductor() { return obj("Conductor").component<Animator>().currentState(); }
    // Brings the train to rest on the destination and lets the driver loop see it.
    void paraEnLaMeta() {
        ponSobre("w00", "Metafinal");
        arranca();
        frames(1);
    }
    // What the verdicts share in their first step; the needle is hidden through its scale, so it
    // is checked there and not with activo.
    void comunDeFinal() {
        EXPECT_FLOAT_EQ(g::potencia, 0);
        EXPECT_FALSE(activo("Botones"));
        EXPECT_FALSE(activo("efectoMeta"));
        EXPECT_FLOAT_EQ(obj("potencia").localScale().x, 0);
    }
};

TEST_F(Veredictos, WinningLevelSixUnlocksLevelSevenAfterThreeSeconds) {
    // Playing the highest unlocked level is what makes the win raise nivelMax, from 6 to 7.
    d::nivel = d::nivelMax = 6;
    forma({"w03", "w02", "w00", "w01"});
    g::potencia = 0;
    paraEnLaMeta();
    EXPECT_EQ(g::juego, 0);  // suspended, not over, during the wait
    EXPECT_EQ(g::miError, 99);
    EXPECT_EQ(oido("finalbien"), 1);
    // The celebration is picked at random, so any of the three states is right; the Baile test
    // pins down which number gives which.
    EXPECT_TRUE(conductor() == "Emote_Dance_NoBones_CMF" || conductor() == "Emote_Bendy_CMF" ||
                conductor() == "aplausos")
        << conductor();
    comunDeFinal();
    frames(89);
    EXPECT_EQ(g::juego, 0);
    EXPECT_EQ(d::nivelMax, 6);
    frames(1);
    EXPECT_EQ(g::juego, 9);
    EXPECT_EQ(linea("mensaje1I"), "Very good!");
    EXPECT_EQ(linea("mensaje2I"), " ");
    EXPECT_EQ(linea("mensaje3I"), "Level completed");
    EXPECT_EQ(d::nivelMax, 7);
    EXPECT_EQ(Preferences::getInt("nivelMax"), 7);

    // The start/finish control leaves the level now (level 6 asks for a rating once).
    toca("GUIempieza");
    EXPECT_EQ(engine.pendingScene(), "zrate");
}

TEST_F(Veredictos, WrongOrderOnTheDestinationLosesTheLevel) {
    d::nivel = d::nivelMax = 6;
    // Only the last two cars are swapped from the winning order, and the same car stands on the
    // destination, so the order alone turns the win into a loss.
    forma({"w03", "w02", "w01", "w00"});
    paraEnLaMeta();
    EXPECT_EQ(g::miError, 4);
    EXPECT_EQ(oido("crash"), 1);
    EXPECT_EQ(oido("finalbien"), 0);
    EXPECT_EQ(conductor(), "lloros");
    frames(90);
    EXPECT_EQ(g::juego, 9);
    EXPECT_EQ(linea("mensaje3I"), "The wagons are not in the correct order");
    EXPECT_EQ(d::nivelMax, 6);
    // A lost level must not even write the stored progress, so the key itself has to be absent.
    EXPECT_FALSE(Preferences::hasKey("nivelMax"));
}

TEST_F(Veredictos, CollisionThrowsTheHeavyCarUpAndEndsAtOnce) {
    forma({"w01", "w00"});
    arranca();
    cuerpo("w00").setKinematic(false);
    cuerpo("w00").setMass(200);
    // Stands in for the contact: the flag asks the driver loop for the verdict, which clears it so
    // that the crash is not handled twice.
    g::saltoColision = true;
    g::miError = 1;
    g::nombreVagonTopado = "w00";
    g::moveSpeed = 1;
    control().onFrame();
    EXPECT_EQ(g::juego, 9);  // over from the first step
    EXPECT_FALSE(g::saltoColision);
    EXPECT_EQ(oido("crash"), 1);
    EXPECT_EQ(conductor(), "lloros");
    EXPECT_FLOAT_EQ(obj("ruedaMaster").component<AudioSource>().volume, 0);
    // An upward impulse of 1000 on a mass of 200 gives 5 m/s.
    EXPECT_NEAR(cuerpo("w00").velocity().y, 1000.0f / 200.0f, 0.01f);
    comunDeFinal();
    frames(89);
    // The game is already over, but the label keeps its earlier text until the 90th frame.
    EXPECT_EQ(linea("mensaje3I"), "goal");
    frames(1);
    EXPECT_EQ(g::juego, 9);
    EXPECT_EQ(g::miError, 1);
    EXPECT_EQ(linea("mensaje3I"), "The train has hit a track stop");
}

TEST_F(Veredictos, CollisionOfALightCarHoldsTheFrontCar) {
    forma({"w01", "w00"});
    arranca();
    cuerpo("w01").setKinematic(false);
    cuerpo("w01").setMass(1);
    g::nombreVagonTopado = "w01";
    g::saltoColision = true;
    // Started directly, and checked with no frame in between: the sequence runs up to its first
    // wait as soon as it starts.
    control().startSequence(control().verificandoFinalIncorrecto());
    // "w01" is trenes[0] itself: made kinematic first, so the small kick does not move it.
    EXPECT_TRUE(cuerpo("w01").isKinematic());

    // A fresh scene, so that the front car frozen by the first half cannot pass for one frozen by
    // the second.
    recarga();
    forma({"w01", "w00", "w02"});
    arranca();
    cuerpo("w02").setKinematic(false);
    g::nombreVagonTopado = "w02";
    control().startSequence(control().verificandoFinalIncorrecto());
    EXPECT_TRUE(cuerpo("w01").isKinematic());
    EXPECT_NEAR(cuerpo("w02").velocity().y, 20.0f, 0.01f);
}

TEST_F(Veredictos, RunningOutOfCoalLetsTheTrainRollOut) {
    forma({"w01", "w00"});
    arranca();
    cuerpo("w00").setKinematic(false);
    cuerpo("w01").setKinematic(false);
    cuerpo("w00").setVelocity({0, 0, 3});
    // Emptied first, so that the text found below can only come from this verdict.
    Log::clearCaptured();
    g::crono = 0;
    g::moveSpeed = 3;
    control().onFrame();
    EXPECT_EQ(g::juego, 9);
    EXPECT_EQ(g::miError, 2);
    EXPECT_NE(Log::captured().find("verificando final tiempo"), std::string::npos);
    EXPECT_FLOAT_EQ(g::dragFrontal, 0.8f);
    // Both cars get 0.8, unlike an ordinary release, which leaves the pushing car at 0.3.
    EXPECT_FLOAT_EQ(cuerpo("w00").getDrag(), 0.8f);
    EXPECT_FLOAT_EQ(cuerpo("w01").getDrag(), 0.8f);
    EXPECT_EQ(oido("frenada"), 1);
    EXPECT_EQ(conductor(), "lloros");
    comunDeFinal();
    frames(10);
    EXPECT_GT(cuerpo("w00").velocity().z, 1.0f);  // not stopped by force
    EXPECT_FALSE(cuerpo("w00").isKinematic());
    // With the 10 frames above these make up the 90 of the wait.
    frames(80);
    EXPECT_EQ(linea("mensaje3I"), "You have burned all the coal");
}

// The state follows from twice the number, rounded: 0.25 gives 0.5, which goes to the even 0, and
// 0.75 gives 1.5, which goes to 2. The dance is the middle value 1, for numbers strictly between
// 0.25 and 0.75.
TEST(Baile, DanceAboutHalfTheTimeWithHalvesToTheEvenNeighbour) {
    struct Caso {
        float aleatorio;
        const char* estado;
    };
    const Caso casos[] = {{0, "Emote_Bendy_CMF"},          {0.25f, "Emote_Bendy_CMF"},
                          {0.26f, "Emote_Dance_NoBones_CMF"}, {0.74f, "Emote_Dance_NoBones_CMF"},
                          {0.75f, "aplausos"},                {1, "aplausos"}};
    for (const Caso& c : casos) EXPECT_STREQ(TrenComun::estadoBaile(c.aleatorio), c.estado) << c.aleatorio;
}

}  // namespace
