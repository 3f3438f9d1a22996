#include "frontend/TextosAdultos.h"

namespace {

constexpr int kTextos = static_cast<int>(TextoAdulto::Cuantos);

// One row per language, in the order of Idioma; one column per TextoAdulto.
const char* const kTextosAdultos[][kTextos] = {
    // English
    {"For grown-ups", "Music volume", "Sound effects volume", "Spoken messages", "Hints", "Language",
     "As the system", "Full screen", "On", "Off", "Open every level", "Start again from level 1", "Rate the game",
     "Back to the game", "Start again from level 1? Every other level will be locked.",
     "Are you sure? The levels opened so far will be lost.", "Yes", "No", "Every level is open",
     "Back at level 1"},
    // Spanish
    {"Para adultos", "Volumen de la música", "Volumen de los efectos", "Mensajes hablados", "Pistas", "Idioma",
     "Como el sistema", "Pantalla completa", "Activado", "Desactivado", "Abrir todos los niveles",
     "Empezar de nuevo desde el nivel 1", "Valorar el juego", "Volver al juego",
     "¿Empezar de nuevo desde el nivel 1? Todos los demás niveles quedarán cerrados.",
     "¿Seguro? Se perderán los niveles abiertos hasta ahora.", "Sí", "No", "Todos los niveles están abiertos",
     "De nuevo en el nivel 1"},
    // Russian
    {"Для взрослых", "Громкость музыки", "Громкость звуков", "Озвучка сообщений", "Подсказки", "Язык",
     "Как в системе", "Полный экран", "Вкл.", "Выкл.", "Открыть все уровни", "Начать заново с уровня 1",
     "Оценить игру", "Вернуться в игру", "Начать заново с уровня 1? Все остальные уровни будут закрыты.",
     "Вы уверены? Открытые уровни будут потеряны.", "Да", "Нет", "Все уровни открыты", "Снова уровень 1"},
    // French
    {"Pour les adultes", "Volume de la musique", "Volume des effets sonores", "Messages parlés", "Indices",
     "Langue", "Comme le système", "Plein écran", "Activé", "Désactivé", "Ouvrir tous les niveaux",
     "Recommencer au niveau 1", "Noter le jeu", "Retour au jeu",
     "Recommencer au niveau 1 ? Tous les autres niveaux seront verrouillés.",
     "Vous êtes sûr ? Les niveaux ouverts jusqu'ici seront perdus.", "Oui", "Non", "Tous les niveaux sont ouverts",
     "Retour au niveau 1"},
    // Portuguese
    {"Para adultos", "Volume da música", "Volume dos efeitos sonoros", "Mensagens faladas", "Dicas", "Idioma",
     "Como o sistema", "Tela cheia", "Ligado", "Desligado", "Abrir todos os níveis", "Recomeçar do nível 1",
     "Avaliar o jogo", "Voltar ao jogo", "Recomeçar do nível 1? Todos os outros níveis serão bloqueados.",
     "Tem certeza? Os níveis abertos até agora serão perdidos.", "Sim", "Não", "Todos os níveis estão abertos",
     "De volta ao nível 1"},
    // German
    {"Für Erwachsene", "Lautstärke der Musik", "Lautstärke der Geräusche", "Gesprochene Texte", "Hinweise",
     "Sprache", "Wie im System", "Vollbild", "An", "Aus", "Alle Level öffnen", "Ab Level 1 neu beginnen",
     "Spiel bewerten", "Zurück zum Spiel", "Ab Level 1 neu beginnen? Alle anderen Level werden gesperrt.",
     "Sind Sie sicher? Die bisher geöffneten Level gehen verloren.", "Ja", "Nein", "Alle Level sind offen",
     "Wieder bei Level 1"},
    // Japanese
    {"保護者の方へ", "音楽の音量", "効果音の音量", "音声メッセージ", "ヒント", "言語", "システムと同じ",
     "全画面表示", "オン", "オフ", "すべてのレベルを開く", "レベル1からやり直す", "ゲームを評価する",
     "ゲームに戻る", "レベル1からやり直しますか？ほかのレベルはすべてロックされます。",
     "本当によろしいですか？これまでに開いたレベルは失われます。", "はい", "いいえ",
     "すべてのレベルが開きました", "レベル1に戻りました"},
    // Simplified Chinese
    {"家长专区", "音乐音量", "音效音量", "语音播报", "提示", "语言", "跟随系统", "全屏", "开", "关",
     "打开所有关卡", "从第1关重新开始", "为游戏评分", "返回游戏", "要从第1关重新开始吗？其他所有关卡都将被锁定。",
     "确定吗？目前已打开的关卡将会丢失。", "是", "否", "所有关卡都已打开", "已回到第1关"},
    // Traditional Chinese
    {"家長專區", "音樂音量", "音效音量", "語音播報", "提示", "語言", "跟隨系統", "全螢幕", "開", "關",
     "開啟所有關卡", "從第1關重新開始", "為遊戲評分", "返回遊戲", "要從第1關重新開始嗎？其他所有關卡都將被鎖定。",
     "確定嗎？目前已開啟的關卡將會遺失。", "是", "否", "所有關卡都已開啟", "已回到第1關"},
    // Italian
    {"Per gli adulti", "Volume della musica", "Volume degli effetti sonori", "Messaggi parlati", "Suggerimenti",
     "Lingua", "Come il sistema", "Schermo intero", "Attivo", "Disattivo", "Apri tutti i livelli",
     "Ricomincia dal livello 1", "Valuta il gioco", "Torna al gioco",
     "Ricominciare dal livello 1? Tutti gli altri livelli saranno bloccati.",
     "Sei sicuro? I livelli aperti finora andranno persi.", "Sì", "No", "Tutti i livelli sono aperti",
     "Di nuovo al livello 1"},
    // Indonesian
    {"Untuk orang dewasa", "Volume musik", "Volume efek suara", "Pesan suara", "Petunjuk", "Bahasa",
     "Sesuai sistem", "Layar penuh", "Aktif", "Nonaktif", "Buka semua level", "Mulai lagi dari level 1",
     "Beri nilai permainan", "Kembali ke permainan", "Mulai lagi dari level 1? Semua level lainnya akan dikunci.",
     "Anda yakin? Level yang sudah terbuka akan hilang.", "Ya", "Tidak", "Semua level sudah terbuka",
     "Kembali ke level 1"},
};

static_assert(sizeof(kTextosAdultos) / sizeof(kTextosAdultos[0]) == 11, "one row for each of the eleven languages");

}  // namespace

const char* textoAdulto(TextoAdulto texto, Idioma idioma) {
    return kTextosAdultos[static_cast<int>(idioma)][static_cast<int>(texto)];
}
