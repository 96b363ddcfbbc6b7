pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.AiAsk
import Velmora.Final.AiAskText
import Velmora.Final.ComposedAnswer
import Velmora.LlmVevoru11Oct

// One turn: the user's bubble, then the card of its kind as the state words it (busy, working, the
// fallback's answer, refusals, a question back, a composed answer, or a ready answer to open). The state's
// texts are shown in the language the question was asked in, under the card's language scope.
Column {
    id: turn
    required property int turnKey
    required property string wording
    required property var card
    property var chat
    property bool dark: AppTheme.dark
    readonly property real s: AppTypography.scale
    required property int kind
    objectName: "ai-ask-turn-" + turnKey
    spacing: 8

    Rectangle {
        anchors.right: parent.right
        width: Math.min(turn.width - 48, bubbleText.implicitWidth + 24)
        height: bubbleText.implicitHeight + 16
        radius: 12
        color: AppColors.lineFor(turn.dark)
        VText {
            id: bubbleText
            x: 12
            y: 8
            width: parent.width - 24
            text: turn.wording
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignRight
            font.pixelSize: 14 * turn.s
            color: AppColors.textPrimaryFor(turn.dark)
        }
    }
    ProgressBar {
        width: parent.width
        indeterminate: true
        visible: turn.kind === AiAskRows.Busy
    }
    Column {
        objectName: "ai-ask-vevoru-working"
        visible: turn.kind === AiAskRows.Working
        width: parent.width
        spacing: 6
        VText { width: parent.width; text: turn.card.text || ""; wrapMode: Text.Wrap; font.pixelSize: 12 * turn.s; color: AppColors.textSecondaryFor(turn.dark) }
        ProgressBar { width: parent.width; indeterminate: true }
    }

    // Every card but the composed answer: texts and buttons in one bordered box.
    Rectangle {
        id: box
        visible: turn.kind === AiAskRows.Plain || turn.kind === AiAskRows.Open || turn.kind === AiAskRows.Clarify
                 || turn.kind === AiAskRows.OffScreen || turn.kind === AiAskRows.Vevoru
        width: parent.width
        height: boxColumn.implicitHeight + 24
        radius: 12
        color: AppColors.surfaceFor(turn.dark)
        border.width: 1
        border.color: AppColors.lineFor(turn.dark)
        objectName: turn.kind === AiAskRows.OffScreen ? "ai-ask-off-screen" : turn.kind === AiAskRows.Vevoru ? "ai-ask-vevoru" : ""
        AiAskLanguageScope {
            x: 12
            y: 12
            width: parent.width - 24
            height: boxColumn.implicitHeight
            language: turn.card.language || ""
            translator: turn.chat ? turn.chat.translator : null
            names: turn.card.names || []
        Column {
            id: boxColumn
            width: parent.width
            spacing: 6
            // The fallback's own card, when its answer came from the fallback client.
            BoundLoader {
                width: parent.width
                active: turn.kind === AiAskRows.Vevoru && !!turn.card.drawn
                visible: active
                sourceComponent: LlmVevoru11OctAnswerCard {
                    width: boxColumn.width
                    Component.onCompleted: turn.chat.bindFallback(turn.turnKey, cardState)
                }
            }
            AiAskText {
                key: "ai-ask-card-title"
                width: parent.width
                visible: text !== "" && !turn.card.drawn
                english: turn.card.title || ""
                font.pixelSize: 15 * turn.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimaryFor(turn.dark)
            }
            AiAskText {
                key: "ai-ask-card-text"
                width: parent.width
                visible: text !== "" && !turn.card.drawn
                english: turn.card.text || ""
                font.pixelSize: 14 * turn.s
                color: AppColors.textPrimaryFor(turn.dark)
            }
            AiAskText {
                key: "ai-ask-card-caption"
                width: parent.width
                visible: text !== ""
                english: turn.card.caption || ""
                font.pixelSize: 12 * turn.s
                color: AppColors.textSecondaryFor(turn.dark)
            }
            // What an off-screen question was read as names the books' own words: never translated.
            VText {
                objectName: "ai-ask-off-screen-read-as"
                width: parent.width
                visible: text !== ""
                text: turn.card.caption ? "" : (turn.card.readAs || "")
                wrapMode: Text.Wrap
                font.pixelSize: 12 * turn.s
                color: AppColors.textSecondaryFor(turn.dark)
            }
            AiAskText {
                key: "ai-ask-why"
                width: parent.width
                visible: text !== ""
                english: turn.card.why || ""
                font.pixelSize: 12 * turn.s
                color: AppColors.textSecondaryFor(turn.dark)
            }
            Repeater {
                model: turn.card.notes || []
                delegate: AiAskText {
                    required property string modelData
                    width: boxColumn.width
                    english: modelData
                    font.pixelSize: 13 * turn.s
                    color: AppColors.textSecondaryFor(turn.dark)
                }
            }
            AiAskText {
                key: "ai-ask-off-screen-tap-all"
                width: parent.width
                visible: text !== ""
                english: turn.card.tapAll || ""
                font.pixelSize: 14 * turn.s
                color: AppColors.brandInkFor(turn.dark)
            }
            Repeater {
                model: turn.card.options || []
                delegate: VButton {
                    role: VButton.Secondary
                    look: AiAskLooks.option
                    required property var modelData
                    objectName: modelData.key
                    width: boxColumn.width
                    text: modelData.label
                    onTapped: turn.chat.tapTurn(turn.turnKey, "option", modelData.arg)
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                VButton {
                    role: VButton.Text
                    look: AiAskLooks.text
                    objectName: "ai-ask-neighbour-offer"
                    width: Math.min(implicitWidth, boxColumn.width)
                    visible: !!turn.card.neighbour
                    text: turn.card.neighbour || ""
                    onTapped: turn.chat.tapTurn(turn.turnKey, "neighbour")
                }
                VButton {
                    role: VButton.Text
                    look: AiAskLooks.text
                    objectName: "ai-ask-vevoru-ready"
                    width: Math.min(implicitWidth, boxColumn.width)
                    visible: !!turn.card.ready
                    text: turn.card.ready || ""
                    onTapped: turn.chat.tapTurn(turn.turnKey, "ready")
                }
                VButton {
                    role: VButton.Text
                    look: AiAskLooks.text
                    objectName: "ai-ask-search-fallback"
                    width: Math.min(implicitWidth, boxColumn.width)
                    visible: !!turn.card.search
                    text: "Search your books for these words"
                    onTapped: turn.chat.tapTurn(turn.turnKey, "search")
                }
                VButton {
                    role: VButton.Text
                    look: AiAskLooks.text
                    objectName: turn.card.starKey || "ai-ask-star"
                    visible: !!turn.card.starKey
                    text: turn.card.star ? "★" : "☆"
                    onTapped: turn.chat.tapTurn(turn.turnKey, "star")
                    tip: turn.card.star ? "Remove from favourites" : "Add to favourites"
                    accessibleName: text
                }
                VButton {
                    role: VButton.Secondary
                    look: AiAskLooks.outlined
                    objectName: "ai-ask-open-answer"
                    width: Math.min(implicitWidth, boxColumn.width)
                    visible: turn.kind === AiAskRows.Open
                    text: "Open answer"
                    onTapped: turn.chat.tapTurn(turn.turnKey, "launch")
                }
            }
        }
        }
    }

    AiAskLanguageScope {
        visible: turn.kind === AiAskRows.Composed && neighbourNote.text !== ""
        width: parent.width
        height: visible ? neighbourNote.implicitHeight : 0
        language: turn.card.language || ""
        translator: turn.chat ? turn.chat.translator : null
        names: turn.card.names || []
        AiAskText {
            id: neighbourNote
            key: "ai-ask-neighbour-note"
            width: parent.width
            english: turn.card.note || ""
            font.pixelSize: 12 * turn.s
            color: AppColors.textSecondaryFor(turn.dark)
        }
    }
    BoundLoader {
        objectName: "ai-ask-composed"
        width: parent.width
        active: turn.kind === AiAskRows.Composed
        sourceComponent: ComposedAnswerView {
            width: turn.width
            // A new answer after a change of period is bound again.
            readonly property int answerId: turn.card.answerId || 0
            onAnswerIdChanged: turn.chat.bindComposed(turn.turnKey, viewState)
            Component.onCompleted: turn.chat.bindComposed(turn.turnKey, viewState)
        }
    }
}
