/*
 * Holds the wording of the grown-up card as constant tables in eleven languages and looks it up
 * without keeping any state. The card's own texts are reached directly by language and text
 * number, while the actions on the page of keys are found by comparing their English names, since
 * that page knows them by name. Pad inputs are turned into a printed letter, a word with an arrow
 * or, failing both, their own name. Every table depends on the order of Idioma, so a language
 * added or moved there has to be added or moved in each table here. The two lookups that return
 * const char* point into static tables, so callers never free the result.
 */
#include "frontend/TextosAdultos.h"

#include <tuple>
#include <utility>

namespace {

// Cuantos serves as the number of texts, which works as long as the enumerators before it count up
// from 0 without gaps. It fixes the width of every row below: one string too many stops the build,
// but one too few compiles and leaves a null pointer in the last cells. A new text therefore needs
// its string in all eleven rows, at the same position as its enumerator.
constexpr int kTextos = static_cast<int>(TextoAdulto::Cuantos);

// One row per language, in the order of Idioma; one column per TextoAdulto.
const char* const kTextosAdultos[][kTextos] = {
    // English
    {"For grown-ups", "Music volume", "Sound effects volume", "Spoken messages", "Hints", "Language",
     "As the system", "Full screen", "On", "Off", "Open every level", "Start again from level 1", "Rate the game",
     "Back to the game", "Start again from level 1? Every other level will be locked.",
     "Are you sure? The levels opened so far will be lost.", "Yes", "No", "Every level is open",
     "Back at level 1", "Keys and game controllers", "What", "Keys", "Game controller", "Back"},
    // Spanish
    {"Para adultos", "Volumen de la música", "Volumen de los efectos", "Mensajes hablados", "Pistas", "Idioma",
     "Como el sistema", "Pantalla completa", "Activado", "Desactivado", "Abrir todos los niveles",
     "Empezar de nuevo desde el nivel 1", "Valorar el juego", "Volver al juego",
     "¿Empezar de nuevo desde el nivel 1? Todos los demás niveles quedarán cerrados.",
     "¿Seguro? Se perderán los niveles abiertos hasta ahora.", "Sí", "No", "Todos los niveles están abiertos",
     "De nuevo en el nivel 1", "Teclas y mandos", "Qué", "Teclas", "Mando", "Atrás"},
    // Russian
    {"Для взрослых", "Громкость музыки", "Громкость звуков", "Озвучка сообщений", "Подсказки", "Язык",
     "Как в системе", "Полный экран", "Вкл.", "Выкл.", "Открыть все уровни", "Начать заново с уровня 1",
     "Оценить игру", "Вернуться в игру", "Начать заново с уровня 1? Все остальные уровни будут закрыты.",
     "Вы уверены? Открытые уровни будут потеряны.", "Да", "Нет", "Все уровни открыты", "Снова уровень 1", "Клавиши и геймпады", "Действие", "Клавиши", "Геймпад", "Назад"},
    // French
    {"Pour les adultes", "Volume de la musique", "Volume des effets sonores", "Messages parlés", "Indices",
     "Langue", "Comme le système", "Plein écran", "Activé", "Désactivé", "Ouvrir tous les niveaux",
     "Recommencer au niveau 1", "Noter le jeu", "Retour au jeu",
     "Recommencer au niveau 1 ? Tous les autres niveaux seront verrouillés.",
     "Vous êtes sûr ? Les niveaux ouverts jusqu'ici seront perdus.", "Oui", "Non", "Tous les niveaux sont ouverts",
     "Retour au niveau 1", "Touches et manettes", "Action", "Touches", "Manette", "Retour"},
    // Portuguese
    {"Para adultos", "Volume da música", "Volume dos efeitos sonoros", "Mensagens faladas", "Dicas", "Idioma",
     "Como o sistema", "Tela cheia", "Ligado", "Desligado", "Abrir todos os níveis", "Recomeçar do nível 1",
     "Avaliar o jogo", "Voltar ao jogo", "Recomeçar do nível 1? Todos os outros níveis serão bloqueados.",
     "Tem certeza? Os níveis abertos até agora serão perdidos.", "Sim", "Não", "Todos os níveis estão abertos",
     "De volta ao nível 1", "Teclas e controles", "Ação", "Teclas", "Controle", "Voltar"},
    // German
    {"Für Erwachsene", "Lautstärke der Musik", "Lautstärke der Geräusche", "Gesprochene Texte", "Hinweise",
     "Sprache", "Wie im System", "Vollbild", "An", "Aus", "Alle Level öffnen", "Ab Level 1 neu beginnen",
     "Spiel bewerten", "Zurück zum Spiel", "Ab Level 1 neu beginnen? Alle anderen Level werden gesperrt.",
     "Sind Sie sicher? Die bisher geöffneten Level gehen verloren.", "Ja", "Nein", "Alle Level sind offen",
     "Wieder bei Level 1", "Tasten und Controller", "Was", "Tasten", "Controller", "Zurück"},
    // Japanese
    {"保護者の方へ", "音楽の音量", "効果音の音量", "音声メッセージ", "ヒント", "言語", "システムと同じ",
     "全画面表示", "オン", "オフ", "すべてのレベルを開く", "レベル1からやり直す", "ゲームを評価する",
     "ゲームに戻る", "レベル1からやり直しますか？ほかのレベルはすべてロックされます。",
     "本当によろしいですか？これまでに開いたレベルは失われます。", "はい", "いいえ",
     "すべてのレベルが開きました", "レベル1に戻りました", "キーとコントローラー", "操作", "キー", "コントローラー", "戻る"},
    // Simplified Chinese
    {"家长专区", "音乐音量", "音效音量", "语音播报", "提示", "语言", "跟随系统", "全屏", "开", "关",
     "打开所有关卡", "从第1关重新开始", "为游戏评分", "返回游戏", "要从第1关重新开始吗？其他所有关卡都将被锁定。",
     "确定吗？目前已打开的关卡将会丢失。", "是", "否", "所有关卡都已打开", "已回到第1关", "按键和手柄", "操作", "按键", "手柄", "返回"},
    // Traditional Chinese
    {"家長專區", "音樂音量", "音效音量", "語音播報", "提示", "語言", "跟隨系統", "全螢幕", "開", "關",
     "開啟所有關卡", "從第1關重新開始", "為遊戲評分", "返回遊戲", "要從第1關重新開始嗎？其他所有關卡都將被鎖定。",
     "確定嗎？目前已開啟的關卡將會遺失。", "是", "否", "所有關卡都已開啟", "已回到第1關", "按鍵和手把", "操作", "按鍵", "手把", "返回"},
    // Italian
    {"Per gli adulti", "Volume della musica", "Volume degli effetti sonori", "Messaggi parlati", "Suggerimenti",
     "Lingua", "Come il sistema", "Schermo intero", "Attivo", "Disattivo", "Apri tutti i livelli",
     "Ricomincia dal livello 1", "Valuta il gioco", "Torna al gioco",
     "Ricominciare dal livello 1? Tutti gli altri livelli saranno bloccati.",
     "Sei sicuro? I livelli aperti finora andranno persi.", "Sì", "No", "Tutti i livelli sono aperti",
     "Di nuovo al livello 1", "Tasti e controller", "Azione", "Tasti", "Controller", "Indietro"},
    // Indonesian
    {"Untuk orang dewasa", "Volume musik", "Volume efek suara", "Pesan suara", "Petunjuk", "Bahasa",
     "Sesuai sistem", "Layar penuh", "Aktif", "Nonaktif", "Buka semua level", "Mulai lagi dari level 1",
     "Beri nilai permainan", "Kembali ke permainan", "Mulai lagi dari level 1? Semua level lainnya akan dikunci.",
     "Anda yakin? Level yang sudah terbuka akan hilang.", "Ya", "Tidak", "Semua level sudah terbuka",
     "Kembali ke level 1", "Tombol dan kontroler", "Aksi", "Tombol", "Kontroler", "Kembali"},
};

// The size of the whole table divided by the size of one row gives the number of rows, so a
// language left out or added fails here at build time. Only the count is checked: two rows
// swapped, or a row with a string missing, still pass. The number goes together with the 11 of
// kCruceta and kStick and with the 10 of Accion::textos.
static_assert(sizeof(kTextosAdultos) / sizeof(kTextosAdultos[0]) == 11, "one row for each of the eleven languages");

}  // namespace

// Picks the row by language and the column by text, with no search and no range check, so both
// values must be real entries. Language 3 and text 4, for instance, give the fourth row and its
// fifth string, "Indices". Cuantos is not a text: it would read one past the end of the row.
// RinconAdultos starts aviso_ at that value to stand for no notice, so it has to be ruled out
// before a call.
const char* textoAdulto(TextoAdulto texto, Idioma idioma) {
    return kTextosAdultos[static_cast<int>(idioma)][static_cast<int>(texto)];
}

namespace {

// One row per row of the input table, by its English name; then the other ten languages
// in the order of Idioma.
struct Accion {
    // Both the search key and the English wording, which is why English has no place in textos.
    // Changing it for style also changes the key, so the name in the input table must change with
    // it.
    const char* que;
    // Language number minus one is the index here: Spanish, number 1, is at 0 and Indonesian,
    // number 10, is at 9. A row with fewer than ten strings still compiles, and its last languages
    // then hold null, which accionAdulta would return just as it does for an unknown name.
    const char* textos[10];
};

// The order of these rows doesn't matter to the lookup, but the order of the strings inside each
// one does. Some neighbours are identical, such as the two Chinese texts for "Power up (held)";
// both must stay, or Italian and Indonesian would move up one place and show under the wrong
// language.
const Accion kAcciones[] = {
    {"Power up (held)",
     {"Más potencia (mantener)", "Прибавить ход (удерживать)", "Plus de puissance (maintenir)",
      "Mais potência (manter)", "Mehr Kraft (halten)", "加速（押し続ける）", "加速（按住）", "加速（按住）",
      "Più potenza (tenere premuto)", "Tambah tenaga (tahan)"}},
    {"Power down (held)",
     {"Menos potencia (mantener)", "Убавить ход (удерживать)", "Moins de puissance (maintenir)",
      "Menos potência (manter)", "Weniger Kraft (halten)", "減速（押し続ける）", "减速（按住）", "減速（按住）",
      "Meno potenza (tenere premuto)", "Kurangi tenaga (tahan)"}},
    {"Brake (held)",
     {"Freno (mantener)", "Тормоз (удерживать)", "Frein (maintenir)", "Freio (manter)", "Bremse (halten)",
      "ブレーキ（押し続ける）", "刹车（按住）", "煞車（按住）", "Freno (tenere premuto)", "Rem (tahan)"}},
    {"Start the level / leave it when it is over",
     {"Empezar el nivel / salir al terminar", "Начать уровень / выйти в конце", "Lancer le niveau / le quitter à la fin",
      "Começar o nível / sair no fim", "Level starten / am Ende verlassen", "レベルを始める／終わったら出る",
      "开始关卡／结束后离开", "開始關卡／結束後離開", "Inizia il livello / esci alla fine",
      "Mulai level / keluar setelah selesai"}},
    {"Direction",
     {"Sentido de la marcha", "Направление", "Sens de marche", "Sentido", "Fahrtrichtung", "進む向き", "方向", "方向",
      "Direzione", "Arah"}},
    {"Switch left",
     {"Desvío a la izquierda", "Стрелка влево", "Aiguillage à gauche", "Desvio à esquerda", "Weiche links",
      "ポイントを左へ", "道岔向左", "道岔向左", "Scambio a sinistra", "Wesel ke kiri"}},
    {"Switch right",
     {"Desvío a la derecha", "Стрелка вправо", "Aiguillage à droite", "Desvio à direita", "Weiche rechts",
      "ポイントを右へ", "道岔向右", "道岔向右", "Scambio a destra", "Wesel ke kanan"}},
    {"Uncouple the front car",
     {"Desenganchar el vagón delantero", "Отцепить передний вагон", "Dételer le wagon de devant",
      "Desengatar o vagão da frente", "Vorderen Wagen abkuppeln", "前の車両を切り離す", "脱开前面的车厢",
      "脫開前面的車廂", "Sganciare il vagone davanti", "Lepas gerbong depan"}},
    {"Uncouple the rear car",
     {"Desenganchar el vagón trasero", "Отцепить задний вагон", "Dételer le wagon de derrière",
      "Desengatar o vagão de trás", "Hinteren Wagen abkuppeln", "後ろの車両を切り離す", "脱开后面的车厢",
      "脫開後面的車廂", "Sganciare il vagone dietro", "Lepas gerbong belakang"}},
    {"Camera view",
     {"Vista de la cámara", "Вид камеры", "Vue de la caméra", "Vista da câmera", "Kameraansicht", "カメラの視点",
      "镜头视角", "鏡頭視角", "Visuale della telecamera", "Tampilan kamera"}},
    {"Home: back to the level menu",
     {"Inicio: volver al menú de niveles", "Домой: в меню уровней", "Accueil : retour au menu des niveaux",
      "Início: voltar ao menu de níveis", "Start: zurück zum Levelmenü", "ホーム：レベルメニューに戻る",
      "主页：返回关卡菜单", "主頁：返回關卡選單", "Home: torna al menu dei livelli", "Beranda: kembali ke menu level"}},
    {"Menu: previous page",
     {"Menú: página anterior", "Меню: предыдущая страница", "Menu : page précédente", "Menu: página anterior",
      "Menü: vorige Seite", "メニュー：前のページ", "菜单：上一页", "選單：上一頁", "Menu: pagina precedente",
      "Menu: halaman sebelumnya"}},
    {"Menu: next page",
     {"Menú: página siguiente", "Меню: следующая страница", "Menu : page suivante", "Menu: próxima página",
      "Menü: nächste Seite", "メニュー：次のページ", "菜单：下一页", "選單：下一頁", "Menu: pagina successiva",
      "Menu: halaman berikutnya"}},
    {"Menu: play the level shown",
     {"Menú: jugar el nivel que se ve", "Меню: играть показанный уровень", "Menu : jouer le niveau affiché",
      "Menu: jogar o nível mostrado", "Menü: das gezeigte Level spielen", "メニュー：表示中のレベルを遊ぶ",
      "菜单：玩当前显示的关卡", "選單：玩目前顯示的關卡", "Menu: gioca il livello mostrato",
      "Menu: mainkan level yang tampil"}},
    {"Rating: yes (a grown-up's check first)",
     {"Valoración: sí (antes, la prueba para adultos)", "Оценка: да (сначала проверка взрослого)",
      "Avis : oui (d'abord le contrôle adulte)", "Avaliação: sim (antes, a verificação de adulto)",
      "Bewertung: ja (erst die Erwachsenen-Prüfung)", "評価：はい（先に保護者の確認）", "评分：是（先进行家长验证）",
      "評分：是（先進行家長驗證）", "Valutazione: sì (prima il controllo per adulti)",
      "Penilaian: ya (cek orang dewasa dulu)"}},
    {"Rating: no / close the grown-up's check",
     {"Valoración: no / cerrar la prueba para adultos", "Оценка: нет / закрыть проверку",
      "Avis : non / fermer le contrôle adulte", "Avaliação: não / fechar a verificação",
      "Bewertung: nein / Prüfung schließen", "評価：いいえ／確認を閉じる", "评分：否／关闭家长验证",
      "評分：否／關閉家長驗證", "Valutazione: no / chiudi il controllo", "Penilaian: tidak / tutup cek"}},
    {"Menu: the grown-up corner (held 2 s)",
     {"Menú: el rincón de adultos (mantener 2 s)", "Меню: раздел для взрослых (держать 2 с)",
      "Menu : le coin des adultes (maintenir 2 s)", "Menu: o canto dos adultos (manter 2 s)",
      "Menü: die Erwachsenen-Ecke (2 s halten)", "メニュー：保護者メニュー（2秒押し続ける）",
      "菜单：家长专区（按住2秒）", "選單：家長專區（按住2秒）", "Menu: l'angolo degli adulti (tenere 2 s)",
      "Menu: pojok orang dewasa (tahan 2 dtk)"}},
    {"Grown-ups: leave / no",
     {"Adultos: salir / no", "Для взрослых: выйти / нет", "Adultes : quitter / non", "Adultos: sair / não",
      "Erwachsene: verlassen / nein", "保護者：戻る／いいえ", "家长：离开／否", "家長：離開／否", "Adulti: esci / no",
      "Dewasa: keluar / tidak"}},
    {"Grown-ups: move up",
     {"Adultos: mover arriba", "Для взрослых: вверх", "Adultes : aller en haut", "Adultos: mover para cima",
      "Erwachsene: nach oben", "保護者：上へ", "家长：向上", "家長：向上", "Adulti: su", "Dewasa: ke atas"}},
    {"Grown-ups: move down",
     {"Adultos: mover abajo", "Для взрослых: вниз", "Adultes : aller en bas", "Adultos: mover para baixo",
      "Erwachsene: nach unten", "保護者：下へ", "家长：向下", "家長：向下", "Adulti: giù", "Dewasa: ke bawah"}},
    {"Grown-ups: move left",
     {"Adultos: mover a la izquierda", "Для взрослых: влево", "Adultes : aller à gauche",
      "Adultos: mover para a esquerda", "Erwachsene: nach links", "保護者：左へ", "家长：向左", "家長：向左",
      "Adulti: a sinistra", "Dewasa: ke kiri"}},
    {"Grown-ups: move right",
     {"Adultos: mover a la derecha", "Для взрослых: вправо", "Adultes : aller à droite",
      "Adultos: mover para a direita", "Erwachsene: nach rechts", "保護者：右へ", "家长：向右", "家長：向右",
      "Adulti: a destra", "Dewasa: ke kanan"}},
    {"Grown-ups: press",
     {"Adultos: pulsar", "Для взрослых: нажать", "Adultes : appuyer", "Adultos: apertar", "Erwachsene: drücken",
      "保護者：押す", "家长：按下", "家長：按下", "Adulti: premi", "Dewasa: tekan"}},
    {"Grown-up's check: a digit",
     {"Prueba para adultos: una cifra", "Проверка для взрослых: цифра", "Contrôle adulte : un chiffre",
      "Verificação de adulto: um dígito", "Erwachsenen-Prüfung: eine Ziffer", "保護者の確認：数字", "家长验证：数字",
      "家長驗證：數字", "Controllo per adulti: una cifra", "Cek orang dewasa: satu angka"}},
};

}  // namespace

// Looks an action up by its full English name and gives its wording in the language asked for. The
// match is exact, including case and the part in brackets: "Brake (held)" is found, "Brake" is
// not. For German, number 5, "Brake (held)" leads to textos[4], "Bremse (halten)".
const char* accionAdulta(std::string_view que, Idioma idioma) {
    // A plain walk through the two dozen rows, where the first match wins. English has to be
    // handled apart, because its number 0 less one would index before the start of textos.
    for (const Accion& a : kAcciones)
        if (que == a.que) return idioma == Idioma::English ? a.que : a.textos[static_cast<int>(idioma) - 1];
    // Null tells the caller that the name has no row here. It must be tested before it goes into a
    // std::string, since building one from a null pointer is undefined.
    return nullptr;
}

namespace {

// The words a pad's two direction controls go by, in the order of Idioma.
const char* const kCruceta[11] = {"D-pad",     "Cruceta", "Крестовина", "Croix", "Direcional", "Steuerkreuz",
                                  "十字キー", "方向键",  "方向鍵",     "Croce", "D-pad"};
// Indexed by the full language number, English included, unlike Accion::textos. Each entry is only
// the first half of a label, as nombreMando adds a space and an arrow after it. All eleven must be
// filled in: a missing one would be null and break the string built from it.
const char* const kStick[11] = {"Left stick", "Stick izq.", "Левый стик", "Stick gauche", "Analógico esq.",
                                "Linker Stick", "左スティック", "左摇杆", "左搖桿", "Levetta sin.", "Stik kiri"};

}  // namespace

// Tries the printed names first, then the directions, and otherwise hands the input's own name
// back. The two lists share no name, so the order of the searches doesn't affect the result. It
// returns a string by value because the direction labels are put together on each call and have no
// static text to point to.
std::string nombreMando(std::string_view entrada, Idioma idioma) {
    // The letters and short names printed on the pads themselves.
    static const std::pair<std::string_view, const char*> kImpresos[] = {
        {"a", "A"},   {"b", "B"},   {"x", "X"},   {"y", "Y"},   {"start", "Start"}, {"back", "Back"},
        {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"lefttrigger", "LT"}, {"righttrigger", "RT"},
    };
    // These labels are the same in every language, so idioma plays no part: "rightshoulder" gives
    // "RB" whether the card is in English or Japanese. The whole name is compared, in lower case
    // as listed.
    for (const auto& [sdl, impreso] : kImpresos)
        if (entrada == sdl) return impreso;
    // The pad's cross and the left stick's halves: a word and an arrow.
    static const std::tuple<std::string_view, const char* const*, const char*> kDirecciones[] = {
        {"dpup", kCruceta, "↑"},  {"dpdown", kCruceta, "↓"}, {"dpleft", kCruceta, "←"}, {"dpright", kCruceta, "→"},
        {"lefty-", kStick, "↑"}, {"lefty+", kStick, "↓"},   {"leftx-", kStick, "←"},   {"leftx+", kStick, "→"},
    };
    // Here palabras points to the first entry of kCruceta or kStick, so the language number
    // selects the word directly and is not checked against the eleven entries. The sign at the end
    // of a stick's name chooses the half of the axis, with minus on the vertical one meaning up:
    // "lefty-" in Spanish, number 1, becomes "Stick izq. ↑". The first word is made a std::string
    // because two plain C strings can't be joined with +.
    for (const auto& [sdl, palabras, flecha] : kDirecciones)
        if (entrada == sdl) return std::string(palabras[static_cast<int>(idioma)]) + " " + flecha;
    // An input in neither list, such as "rightx+", is shown under its raw name, so the line on the
    // page still names something. An empty name comes back empty. The characters are copied, so
    // the result doesn't depend on how long the text behind entrada lives.
    return std::string(entrada);
}
