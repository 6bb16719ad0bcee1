// The script's media player and sounds, bound to the platform's player and sound functions.
#include "script/handlers/MediaHandlers.h"

#include "platform/media/MediaPlayer.h"
#include "platform/media/Sounds.h"
#include "platform/vcl/Forms.h"
#include "script/ScriptDispatcher.h"
#include "script/globals/ArgumentConversion.h"

namespace kelvat {

namespace {
using TArgs = QList<TVariant>;
using globals::Arg;
}  // namespace

// Gives null when there is no application, no main form, or no component of that name, and also
// when the component found is not a TMediaPlayer, which the dynamic_cast filters out.
TMediaPlayer* MainFormMediaPlayer() {
  TForm* mainForm = Application ? Application->MainForm() : nullptr;
  return mainForm ? dynamic_cast<TMediaPlayer*>(mainForm->FindComponent(QStringLiteral("MediaPlayer"))) : nullptr;
}

void AddMediaHandlers(TScriptDispatcher& d, std::function<TMediaPlayer*()> mainPlayer) {
  const QString g;
  // The name is converted leniently here, while PlayFile below insists on a strict text.
  d.AddMethod(g, QStringLiteral("PlaySound"),
              [](TObject*, TArgs& a) { return TVariant(PlaySoundFile(globals::LenientText(Arg(a, 0)))); });
  d.AddMethod(g, QStringLiteral("MessageBeep"), [](TObject*, TArgs& a) {
    PlayMessageSound(Arg(a, 0).ToInteger());
    return TVariant(0);
  });
  d.AddMethod(g, QStringLiteral("Beep"), [](TObject*, TArgs& a) {
    PlayTone(Arg(a, 0).ToInteger(), Arg(a, 1).ToInteger());
    return TVariant(0);
  });

  const QString cls = QStringLiteral("TMediaPlayer");
  // The player is looked up again on each call, so a main form created after registration is still
  // found. The handlers built on it ignore the script's object and act on this player; a missing
  // one becomes a script error instead of a null dereference.
  auto player = [mainPlayer]() -> TMediaPlayer& {
    TMediaPlayer* p = mainPlayer ? mainPlayer() : nullptr;
    if (!p) throw EMCIDeviceError(QStringLiteral("The main form has no media player"));
    return *p;
  };
  // The inner handler copies both the lookup and the member pointer, since it runs after this
  // function has ended.
  auto command = [&](const char* name, void (TMediaPlayer::*member)()) {
    d.AddMethod(cls, QString::fromLatin1(name), [player, member](TObject*, TArgs&) {
      (player().*member)();
      return TVariant();
    });
  };
  command("Play", &TMediaPlayer::Play);
  command("Pause", &TMediaPlayer::Pause);
  command("Stop", &TMediaPlayer::Stop);
  command("Close", &TMediaPlayer::Close);
  command("Open", &TMediaPlayer::Open);
  d.AddMethod(cls, QStringLiteral("PlayFile"), [player](TObject*, TArgs& a) {
    // The player is fetched once, so the three steps act on the same object; the file name must be
    // set before Open, and Open must precede Play.
    TMediaPlayer& p = player();
    p.SetFileName(globals::StrictText(Arg(a, 0)));
    p.Open();
    p.Play();
    return TVariant();
  });
  // The second argument is the top edge, whatever its name says; the rectangle is made of the
  // origin and the size.
  d.AddMethod(cls, QStringLiteral("DisplayRect"), [player](TObject*, TArgs& a) {
    const int left = Arg(a, 0).ToInteger(), top = Arg(a, 1).ToInteger();
    // 32-bit sums that wrap, as the original integers do.
    auto add = [](int x, int y) { return int(qint32(quint32(x) + quint32(y))); };
    // The arguments 10, 20, 300, 200 become the edges 10, 20, 310, 220. Adding as unsigned avoids
    // signed overflow, which is undefined in C++.
    player().SetDisplayRect(left, top, add(left, Arg(a, 2).ToInteger()), add(top, Arg(a, 3).ToInteger()));
    return TVariant();
  });
  // Unlike the commands above, the two notify properties read the object the script names, not the
  // main form's player.
  d.AddProperty(cls, QStringLiteral("NotifyValue"),
                [](TObject* self) { return TVariant(int(Self<TMediaPlayer>(self).NotifyValue())); });
  d.AddProperty(
      cls, QStringLiteral("Notify"), [](TObject* self) { return TVariant(Self<TMediaPlayer>(self).Notify()); },
      [](TObject* self, const TVariant& v) { Self<TMediaPlayer>(self).SetNotify(v.ToBoolean()); });
}

}  // namespace kelvat
