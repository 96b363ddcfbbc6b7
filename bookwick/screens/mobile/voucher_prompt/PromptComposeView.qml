pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The compose stage: the heading, the line box with its counter and the listening line, the language
// button, the live line, the notes and errors, the draft card and the guide.
Flickable {
    id: view
    objectName: "voucher.compose"
    required property var viewState
    readonly property var c: viewState.compose
    readonly property real s: AppTypography.scale
    contentHeight: col.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: col
        x: 16
        y: 16
        width: view.width - 32
        spacing: 10

        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "What do you want to enter?"
            font.pixelSize: 24 * view.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Type or speak it the way you would tell your accountant."
            font.pixelSize: 15 * view.s
            color: AppColors.textSecondary
        }
        Rectangle {
            width: parent.width
            height: boxCol.implicitHeight + 20
            radius: 14
            color: AppColors.surface
            border.width: view.c.listening || field.activeFocus ? 1.6 : 1
            border.color: view.c.listening || field.activeFocus ? AppColors.brand : AppColors.line
            Column {
                id: boxCol
                x: 12
                y: 10
                width: parent.width - 24
                TextArea {
                    id: field
                    objectName: "voucher.prompt"
                    width: parent.width
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.family: "Inter"
                    font.pixelSize: 17 * view.s
                    color: AppColors.textPrimary
                    placeholderText: view.c.hint
                    placeholderTextColor: AppColors.textSecondary
                    text: view.viewState.words
                    onTextChanged: if (text !== view.viewState.words) view.viewState.words = text
                    inputMethodHints: Qt.ImhNoPredictiveText
                    height: Math.max(implicitHeight, 4 * 24 * view.s)
                    background: null
                    Accessible.name: "Your entry"
                }
                VText {
                    objectName: "voucher.counter"
                    visible: text !== ""
                    anchors.right: parent.right
                    text: view.c.counter
                    font.pixelSize: 12.5 * view.s
                    color: AppColors.textSecondary
                }
                Item {
                    width: parent.width
                    height: Math.max(40, listenText.implicitHeight)
                    VText {
                        id: listenText
                        objectName: "voucher.listening"
                        visible: view.c.listening
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: view.c.listeningText
                        font.pixelSize: 14 * view.s
                        color: AppColors.brandInk
                    }
                    PromptLink {
                        objectName: "voucher.clear"
                        visible: view.c.showClear
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Clear"
                        onClicked: { view.viewState.clearWords(); field.forceActiveFocus() }
                    }
                }
            }
        }
        PromptLink {
            objectName: "voucher.voice.language"
            text: view.c.languageLabel
            enabled: !view.c.listening
            size: 13.5
            onClicked: view.viewState.chooseLineLanguage()
        }
        VText {
            objectName: "voucher.liveLine"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.c.liveLine
            font.pixelSize: 14 * view.s
            color: AppColors.textBody
        }
        VText {
            objectName: "voucher.voiceNote"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.c.voiceNote
            font.pixelSize: 13.5 * view.s
            color: AppColors.warningInk
        }
        Rectangle {
            objectName: "voucher.error"
            visible: view.c.error !== ""
            width: parent.width
            height: visible ? errText.implicitHeight + 24 : 0
            radius: 12
            color: AppColors.surface
            border.color: AppColors.dangerBg
            VText {
                id: errText
                x: 12
                y: 12
                width: parent.width - 24
                wrapMode: Text.Wrap
                text: view.c.error
                font.pixelSize: 15 * view.s
                font.weight: Font.DemiBold
                color: AppColors.dangerFg
            }
        }
        VText {
            objectName: "voucher.notice"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.c.notice
            font.pixelSize: 14 * view.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        VText {
            objectName: "voucher.keptNote"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.c.keptNote
            font.pixelSize: 13.5 * view.s
            color: AppColors.textSecondary
        }
        Rectangle {
            objectName: "voucher.draft"
            visible: view.c.draftShown
            width: parent.width
            height: visible ? draftCol.implicitHeight + 28 : 0
            radius: 14
            color: AppColors.infoBg
            Column {
                id: draftCol
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 8
                VText {
                    text: "YOUR LAST ENTRY · NOT POSTED YET"
                    font.pixelSize: 12 * view.s
                    font.weight: Font.Bold
                    font.letterSpacing: 0.6
                    color: AppColors.textBody
                }
                VText {
                    objectName: "voucher.draft.text"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: view.c.draftText
                    font.pixelSize: 15.5 * view.s
                    color: AppColors.textPrimary
                }
                VText {
                    objectName: "voucher.draft.started"
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: view.c.draftStarted
                    font.pixelSize: 13 * view.s
                    color: AppColors.textBody
                }
                Flow {
                    width: parent.width
                    spacing: 10
                    VButton {
                        objectName: "voucher.draft.continue"
                        look: PromptLooks.primary
                        text: "Carry on with it"
                        active: !view.viewState.busy
                        onTapped: view.viewState.resumeDraft()
                    }
                    VButton {
                        objectName: "voucher.draft.discard"
                        look: PromptLooks.secondary
                        text: "Start a new entry"
                        onTapped: view.viewState.discardDraft()
                    }
                }
            }
        }
        Rectangle {
            objectName: "voucher.guide"
            visible: view.c.guideShown
            width: parent.width
            height: visible ? guideCol.implicitHeight + 28 : 0
            radius: 14
            color: "transparent"
            border.color: AppColors.line
            Column {
                id: guideCol
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 10
                VText {
                    text: "WHAT TO SAY"
                    font.pixelSize: 12 * view.s
                    font.weight: Font.Bold
                    font.letterSpacing: 0.6
                    color: AppColors.textSecondary
                }
                Repeater {
                    model: [
                        ["Who", "to Kestrel Mills, from Deccan Mart, into City Cooperative Bank"],
                        ["What and how much", "200 tin oil @2152 + GST, or paid 50k"],
                        ["Date or bill no.", "only if not today: yday, 14 nov, bill no DM-0417"]
                    ]
                    delegate: VText {
                        required property var modelData
                        width: guideCol.width
                        wrapMode: Text.Wrap
                        textFormat: Text.StyledText
                        text: "<b>" + modelData[0] + "</b>  " + modelData[1]
                        font.pixelSize: 14 * view.s
                        color: AppColors.textBody
                    }
                }
            }
        }
    }
}
