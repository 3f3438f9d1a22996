// The message catalogue: the 23 texts the player reads, in each of the eleven
// languages. Each loader overwrites texto01 to texto23 of d, in slot order, and
// leaves texto24 and texto25 alone. The texts are kept exactly as written for the
// game, "\n" breaks a label's line and the spaces beside it are part of the text.

#include "state/d.h"

#include <array>

namespace {

using Textos = std::array<const char*, 23>;

// Shared by the eleven loaders, which differ only in the table they pass. The fixed array size
// guards one side only: a table with more than 23 texts does not compile, but one with fewer does,
// and its last entries are then null pointers. A text added or dropped in the middle moves every
// later one to another slot, so all the tables have to change together.
void carga(const Textos& textos) {
    // Slots count from 1 and the array from 0, so slot 1 takes textos[0] and slot 23 takes
    // textos[22]. The pointer from textoOrNull() is dereferenced without a check, which requires a
    // slot to exist for every number from 1 to 23. The size is cast to int so that it is compared
    // with n as a signed number.
    for (int n = 1; n <= int(textos.size()); ++n) *d::textoOrNull(n) = textos[n - 1];
}

// Spanish.
const Textos kSpanish = {
    "Tutorial",
    "cargando",
    "Desplaza la locomotora hasta el destino",
    "¡Muy bien!",
    "Nivel superado",
    "Utiliza las flechas para controlar la velocidad de la locomotora",
    "Utiliza este botón para cambiar la dirección de la locomotora",
    "Antes, engancha el vagón número 1",
    "No choques con los topes de la vías",
    "Utiliza estos botones para cambiar de via",
    "Utiliza estos botones para desenganchar los vagones",
    "Engancha los vagones en el orden indicado",
    "Nivel",
    "Error",
    "No has completado la misión",
    "El tren ha chocado con un tope de via",
    "Has consumido todo el carbón",
    "Has enganchado el vagón a velocidad muy alta",
    "Los vagones no están en el orden correcto",
    "¿TE GUSTA ESTE JUEGO?",
    "¿Quieres que sigamos desarrollandolo?",
    "Apóyanos \nDanos 5 estrellas",
    "Ahora no",
};

// English.
const Textos kEnglish = {
    "Tutorial",
    "loading",
    "Move the locomotive to the destination",
    "Very good!",
    "Level completed",
    "Use these arrows to control the speed of the locomotive",
    "Use this button to change the direction of the locomotive",
    "Before, hook the wagon number 1",
    "Do not collide with the stops of the tracks",
    "Use these buttons to change track",
    "Use these buttons to unhook the wagons",
    "Engage the wagons in the order indicated",
    "Level",
    "Error",
    "You have not completed the mission",
    "The train has hit a track stop",
    "You have burned all the coal",
    "You have hooked the wagon at very high speed",
    "The wagons are not in the correct order",
    "DO YOU LIKE THIS GAME?",
    "Do you want us to continue developing it?",
    "Support us \n Give us 5 stars",
    "Not now",
};

// Italian.
const Textos kItaliano = {
    "Tutorial",
    "caricamento",
    "Sposta la locomotiva a destinazione",
    "Molto buono!",
    "Livello superato",
    "Usa queste frecce per controllare la velocità della locomotiva",
    "Usa questo pulsante per cambiare la direzione della locomotiva",
    "Prima, aggancia il carro numero 1",
    "Non scontrarsi con gli arresti delle tracce",
    "Usa questi pulsanti per cambiare traccia",
    "Usa questi pulsanti per sganciare i carri",
    "Innesta i carri nell'ordine indicato",
    "Livello",
    "Errore",
    "Non hai completato la missione",
    "Il treno ha raggiunto un punto morto",
    "Hai bruciato tutto il carbone",
    "Hai agganciato il carro ad altissima velocità",
    "I carri non sono nell'ordine corretto",
    "TI PIACE QUESTO GIOCO?",
    "Vuoi che continuiamo a svilupparlo?",
    "Sostienici \n Dacci 5 stelle",
    "Non ora",
};

// Simplified Chinese.
const Textos kChinoSimplificado = {
    "教程",
    "正在加载",
    "将机车移至目的地",
    "很好！",
    "级别已完成",
    "使用这些箭头来控制机车的速度",
    "使用此按钮可以更改机车的方向",
    "之前，挂上货车编号1",
    "请勿与轨道的挡块碰撞",
    "使用这些按钮更改曲目",
    "使用这些按钮解开马车",
    "按照指示的顺序拉货车",
    "级别",
    "错误",
    "您尚未完成任务",
    "火车已经到达了停靠站",
    "您已经烧尽了所有煤",
    "您以非常高的速度钩上了货车",
    "货车的顺序不正确",
    "您喜欢这个游戏吗？",
    "您要我们继续开发它吗？",
    "支持我们 \n 给我们5星",
    "不是现在",
};

// Traditional Chinese.
const Textos kChinoTradicional = {
    "教程",
    "正在加載",
    "將機車移至目的地",
    "很好！",
    "級別已完成",
    "使用這些箭頭來控制機車的速度",
    "使用此按鈕可以更改機車的方向",
    "之前，掛上貨車編號1",
    "請勿與軌道的擋塊碰撞",
    "使用這些按鈕更改曲目",
    "使用這些按鈕解開馬車",
    "按照指示的順序拉貨車",
    "級別",
    "錯誤",
    "您尚未完成任務",
    "火車已經到達了停靠站",
    "您已經燒盡了所有煤",
    "您以非常高的速度鉤上了貨車",
    "貨車的順序不正確",
    "您喜歡這個遊戲嗎？",
    "您要我們繼續開發它嗎？",
    "支持我們 \n 給我們5星",
    "不是現在",
};

// Russian.
const Textos kRuso = {
    "Учебник",
    "загрузка",
    "Переместить локомотив к месту назначения",
    "Очень хорошо!",
    "Уровень пройден",
    "Используйте эти стрелки для управления скоростью локомотива",
    "Используйте эту кнопку, чтобы изменить направление движения локомотива",
    "Прежде, зацепите вагон номер 1",
    "Не сталкивайтесь с остановками треков",
    "Используйте эти кнопки для изменения трека",
    "Используйте эти кнопки, чтобы отцепить вагоны",
    "Включите вагоны в указанном порядке",
    "Уровень",
    "Ошибка",
    "Вы не завершили миссию",
    "Поезд достиг остановки пути",
    "Вы сожгли весь уголь",
    "Вы зацепили вагон на очень высокой скорости",
    "Вагоны не в правильном порядке",
    "Вам нравится эта игра?",
    "Вы хотите, чтобы мы продолжили его разработку?",
    "Поддержите нас \n Дайте нам 5 звезд",
    "Не сейчас",
};

// Portuguese.
const Textos kPortugues = {
    "Tutorial",
    "carregando",
    "Mova a locomotiva para o destino",
    "Muito bom!",
    "Nível concluído",
    "Use estas setas para controlar a velocidade da locomotiva",
    "Use este botão para mudar a direção da locomotiva",
    "Antes, ligue o vagão número 1",
    "Não colidir com as paradas das faixas",
    "Use estes botões para mudar de faixa",
    "Use estes botões para soltar os vagões",
    "Envolver os vagões na ordem indicada",
    "Nível",
    "Erro",
    "Você não completou a missão",
    "O trem atingiu uma parada da trilha",
    "Você queimou todo o carvão",
    "Você ligou o vagão em velocidade muito alta",
    "Os vagões não estão na ordem correta",
    "VOCÊ GOSTA DESTE JOGO?",
    "Deseja que continuemos desenvolvendo?",
    "Apoie-nos \n Dê-nos 5 estrelas",
    "Agora não",
};

// French.
const Textos kFrances = {
    "Tutoriel",
    "chargement",
    "Déplacer la locomotive vers la destination",
    "Très bien!",
    "Niveau terminé",
    "Utilisez ces flèches pour contrôler la vitesse de la locomotive",
    "Utilisez ce bouton pour changer la direction de la locomotive",
    "Avant, accrochez le wagon 1",
    "Ne pas entrer en collision avec les arrêts des pistes",
    "Utilisez ces boutons pour changer de piste",
    "Utilisez ces boutons pour décrocher les wagons",
    "Engagez les wagons dans l'ordre indiqué",
    "Niveau",
    "Erreur",
    "Vous n'avez pas terminé la mission",
    "Le train s'est arrêté sur une voie",
    "Vous avez brûlé tout le charbon",
    "Vous avez accroché le wagon à très grande vitesse",
    "Les wagons ne sont pas dans le bon ordre",
    "VOUS AIMEZ CE JEU?",
    "Voulez-vous que nous continuions à le développer?",
    "Soutenez-nous \n Donnez-nous 5 étoiles",
    "Pas maintenant",
};

// German.
const Textos kAleman = {
    "Tutorial",
    "Laden",
    "Lok zum Ziel fahren",
    "Sehr gut!",
    "Level abgeschlossen",
    "Verwenden Sie diese Pfeile, um die Geschwindigkeit der Lokomotive zu steuern",
    "Mit dieser Taste können Sie die Richtung der Lok ändern.",
    "Vorher Wagen Nummer 1 einhängen",
    "Nicht mit den Stopps der Tracks kollidieren",
    "Verwenden Sie diese Tasten, um den Titel zu wechseln",
    "Mit diesen Knöpfen können Sie die Wagen aushängen.",
    "Wagen in der angegebenen Reihenfolge einlegen",
    "Level",
    "Fehler",
    "Sie haben die Mission nicht abgeschlossen",
    "Der Zug hat eine Haltestelle erreicht",
    "Du hast die ganze Kohle verbrannt",
    "Sie haben den Wagen mit sehr hoher Geschwindigkeit angehalten",
    "Die Wagen sind nicht in der richtigen Reihenfolge",
    "MÖGEN SIE DIESES SPIEL?",
    "Möchten Sie, dass wir es weiterentwickeln?",
    "Unterstütze uns \n Gib uns 5 Sterne",
    "Nicht jetzt",
};

// Japanese.
const Textos kJapones = {
    "チュートリアル",
    "読み込み中",
    "機関車を目的地に移動する",
    "とても良い！",
    "レベル完了",
    "これらの矢印を使用して機関車の速度を制御します",
    "このボタンを使用して機関車の方向を変更します",
    "前に、ワゴン番号1をフックします",
    "トラックのストップと衝突しないでください",
    "これらのボタンを使用してトラックを変更します",
    "これらのボタンを使用してワゴンを外します",
    "指定された順序でワゴンを引き込む",
    "レベル",
    "エラー",
    "ミッションを完了していません",
    "列車が停止しました",
    "あなたはすべての石炭を燃やしました",
    "非常に高速でワゴンを引っ掛けました",
    "ワゴンの順序が正しくありません",
    "このゲームは好きですか？",
    "開発を続けますか？",
    "サポートしてください \n 5つ星を与えてください",
    "今ではない",
};

// Indonesian.
const Textos kIndonesio = {
    "Tutorial",
    "memuat",
    "Pindahkan lokomotif ke tujuan",
    "Bagus sekali!",
    "Level selesai",
    "Gunakan panah ini untuk mengontrol kecepatan lokomotif",
    "Gunakan tombol ini untuk mengubah arah lokomotif",
    "Sebelumnya, pasang gerobak nomor 1",
    "Jangan bertabrakan dengan pemberhentian trek",
    "Gunakan tombol-tombol ini untuk mengubah trek",
    "Gunakan tombol-tombol ini untuk melepas kait gerbong",
    "Libatkan gerobak dalam urutan yang ditunjukkan",
    "Level",
    "Kesalahan",
    "Anda belum menyelesaikan misi",
    "Kereta telah mencapai halte",
    "Anda telah membakar semua batubara",
    "Anda telah mengaitkan kereta dengan kecepatan sangat tingg",
    "Gerbong tidak dalam urutan yang benar",
    "APAKAH ANDA SUKA GAME INI?",
    "Apakah Anda ingin kami terus mengembangkannya?",
    "Dukung kami \n Berikan kami 5 bintang",
    "Tidak sekarang",
};

}  // namespace

// Slot 22 has a space only before its line break here, while the other ten tables have one on both
// sides. As nothing is trimmed on the way, that difference reaches the label.
void d::leeDatosSpanish() { carga(kSpanish); }
// Like the other loaders, it replaces all 23 texts in one call and keeps no record of the
// language. The last loader called therefore decides what is shown, and changing language needs no
// clearing first.
void d::leeDatosEnglish() { carga(kEnglish); }
// Nothing is read from disk, despite the "lee" in these names: the table is compiled into the
// program, so the call has no missing file or parse error to report.
void d::leeDatosItaliano() { carga(kItaliano); }
// Simplified and traditional Chinese have a full table each, and neither falls back on the other.
// A change of wording has to be made in both, even where the two agree, as in slot 1, "教程".
void d::leeDatosChinoSimplificado() { carga(kChinoSimplificado); }
// The texts are plain narrow literals, so the slots receive the bytes the compiler stores for
// them. This source has to stay in the encoding the compiler expects, or the characters outside
// ASCII come out wrong.
void d::leeDatosChinoTradicional() { carga(kChinoTradicional); }
// Slot 20, the question whether the player likes the game, is in ordinary case here, whereas the
// tables in Latin script write it in capitals. The capitals belong to the texts themselves; the
// loading changes no letter case.
void d::leeDatosRuso() { carga(kRuso); }
// Accented letters take more than one byte in UTF-8: "Não" has three letters but four bytes. The
// length of a text in bytes is therefore no measure of how many letters a label shows.
void d::leeDatosPortugues() { carga(kPortugues); }
// The wagon's number in slot 8 is written out in the sentence, as it is in every table. No text
// holds a placeholder, so a message about another wagon would need a text of its own.
void d::leeDatosFrances() { carga(kFrances); }
// Slot 6 is also the text of the German help bubble in bench/text_bench.cpp. The benchmark holds
// its own copy, so a change of wording here does not reach it and has to be repeated there to keep
// measuring the real label.
void d::leeDatosAleman() { carga(kAleman); }
// Only slot 22 contains spaces in this table, around its line break. The other texts offer no
// space at which a line could be broken, which matters to whatever fits them into a box. Slot 6 is
// copied in the Japanese help bubble benchmark.
void d::leeDatosJapones() { carga(kJapones); }
// Slots 20 and 22 are copied in bench/text_bench.cpp, as the rating title and as the largest label
// allowed. Those copies do not follow a change made to this table.
void d::leeDatosIndonesio() { carga(kIndonesio); }
