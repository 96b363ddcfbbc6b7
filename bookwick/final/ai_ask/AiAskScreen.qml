pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.AiAsk

// The assistant chat: the bar, the mode segment, the body (loading, a centred text, the intro or the
// turns), the suggestion strip and the input bar. The state words and decides everything.
//   companyGuid, companyName, fromYmd, toYmd (yyyyMMdd; the doors' names) or fromDate, toDate (ISO),
//   scopeId (optional).
Rectangle {
    id: screen
    objectName: "aiAskScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string fromDate
    property string toDate
    property string scopeId
    readonly property bool dark: AppTheme.dark
    readonly property real s: AppTypography.scale
    color: AppColors.backgroundFor(dark)
    focus: true

    AiAskScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }

    function reopen() { viewState.open(companyGuid, companyName, fromYmd || fromDate, toYmd || toDate, scopeId) }
    onCompanyGuidChanged: if (completed) reopen()
    onFromDateChanged: if (completed) reopen()
    onToDateChanged: if (completed) reopen()
    onFromYmdChanged: if (completed) reopen()
    onToYmdChanged: if (completed) reopen()
    property bool completed: false
    Component.onCompleted: { completed = true; reopen(); Later.call(input.forceActiveFocus) }

    Keys.onEscapePressed: Navigator.back()
    Keys.onBackPressed: Navigator.back()
    Shortcut { sequences: ["Alt+Left"]; onActivated: Navigator.back() }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: Navigator.back()
    }

    // The chat in the report frame: its loading and failed lines sit in the body, under the mode segment.
    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        title: "Ask Velmora"
        inlineStates: true

        Column {
            id: head
            width: parent.width
            VText {
                objectName: "ai-ask-subtitle"
                x: 16
                width: parent.width - 32
                text: viewState.subtitle
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 13 * screen.s
                color: AppColors.textSecondaryFor(screen.dark)
                topPadding: 6
            }
            Row {
                id: segment
                objectName: viewState.scoped ? "ai-ask-screen-mode" : "ai-ask-mode"
                x: 16
                topPadding: 8
                bottomPadding: 8
                spacing: 8
                Repeater {
                    model: viewState.scoped ? ["From this screen", "All"] : ["Ask anything", "Question Bank"]
                    delegate: VButton {
                        id: seg
                        required property int index
                        required property string modelData
                        role: VButton.Chip
                        look: AiAskLooks.segment
                        objectName: "ai-ask-segment-" + index
                        text: modelData
                        readonly property bool on: (index === 1) === viewState.segmentOn
                        font: Qt.font({ family: "Inter", pixelSize: Math.round(14 * screen.s), weight: seg.on ? Font.DemiBold : Font.Normal })
                        fill: seg.on ? AppColors.lineFor(screen.dark) : "transparent"
                        onTapped: viewState.chooseSegment(index === 1)
                    }
                }
            }
            VButton {
                role: VButton.Text
                look: AiAskLooks.text
                objectName: "ai-ask-saved"
                visible: viewState.showSavedAction
                x: 16
                text: "☆ Favourites and recent"
                tip: "Favourites and recent"
                accessibleName: text
                onTapped: { viewState.openSaved(); sheet.open() }
            }
        }

        // The chat page, or the Question Bank page once shown.
        Item {
            id: pages
            anchors.top: head.bottom
            anchors.bottom: parent.bottom
            width: parent.width

            Loader {
                objectName: "ai-ask-question-bank"
                anchors.fill: parent
                active: viewState.bankBuilt
                visible: viewState.bankShown
                // Found by its address, so this area links nothing of the Question Bank's.
                Component.onCompleted: setSource("qrc:/Velmora/Final/QuestionBank/FinalQuestionBankScreen.qml",
                                                 { companyGuid: screen.companyGuid, companyName: screen.companyName,
                                                   fromYmd: viewState.fromYmd, toYmd: viewState.toYmd, standalone: false })
            }

            Item {
                id: chat
                anchors.fill: parent
                visible: !viewState.bankShown

                Item {
                    id: bodyArea
                    anchors.top: parent.top
                    anchors.bottom: strip.top
                    width: parent.width

                    BusyIndicator {
                        objectName: "ai-ask-loading"
                        anchors.centerIn: parent
                        running: visible
                        visible: viewState.body === AiAskScreenState.Loading
                    }
                    Column {
                        objectName: "ai-ask-centered"
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 48, 560)
                        spacing: 12
                        visible: viewState.bodyText !== ""
                        VText {
                            objectName: "ai-ask-body-text"
                            width: parent.width
                            text: viewState.bodyText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: 14 * screen.s
                            color: AppColors.textSecondaryFor(screen.dark)
                        }
                        RetryAction {
                            objectName: "ai-ask-retry"
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: viewState.body === AiAskScreenState.Failed
                            // The chat's outlined button.
                            font: Qt.font({ family: AppTypography.family, pixelSize: Math.floor(14 * screen.s), weight: Font.DemiBold })
                            color: AppColors.textPrimaryFor(screen.dark)
                            borderColor: AppColors.lineFor(screen.dark)
                            borderWidth: 1
                            radius: 10
                            minHeight: 40
                            onRetried: viewState.retry()
                        }
                    }
                    ListView {
                        objectName: "ai-ask-intro"
                        anchors.fill: parent
                        anchors.margins: 16
                        visible: viewState.body === AiAskScreenState.Intro
                        clip: true
                        spacing: 8
                        model: viewState.intro
                        delegate: AiAskListRow {
                            width: Math.min(ListView.view.width, 760)
                            dark: screen.dark
                            onTapped: (action) => viewState.tapRow(action)
                        }
                    }
                    ListView {
                        id: turnList
                        objectName: "ai-ask-turns"
                        anchors.fill: parent
                        anchors.margins: 16
                        visible: viewState.body === AiAskScreenState.Turns
                        clip: true
                        spacing: 16
                        model: viewState.turns
                        delegate: AiAskTurnCard {
                            width: Math.min(ListView.view.width, 760)
                            dark: screen.dark
                            chat: viewState
                        }
                        // Asked to go to the end, the list stays there while the new cards take their height,
                        // until the user scrolls.
                        property bool follow: false
                        onContentHeightChanged: if (follow) positionViewAtEnd()
                        onMovementStarted: follow = false
                        Connections {
                            target: viewState
                            function onScrollRequested() { turnList.follow = true; Later.call(turnList.positionViewAtEnd) }
                        }
                    }
                }

                // The typing suggestions just above the input.
                Rectangle {
                    id: strip
                    objectName: "ai-ask-suggestions"
                    anchors.bottom: inputBar.top
                    width: parent.width
                    visible: viewState.body !== AiAskScreenState.ScreenMissing && viewState.suggestions.count > 0
                    height: visible ? stripColumn.implicitHeight : 0
                    color: AppColors.surfaceFor(screen.dark)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: viewState.stripLabel
                    Rectangle { width: parent.width; height: 1; color: AppColors.lineFor(screen.dark) }
                    Column {
                        id: stripColumn
                        width: parent.width
                        Repeater {
                            model: viewState.suggestions
                            delegate: AiAskListRow {
                                width: stripColumn.width
                                dark: screen.dark
                                onTapped: (action) => viewState.tapRow(action)
                            }
                        }
                    }
                }

                Rectangle {
                    id: inputBar
                    anchors.bottom: parent.bottom
                    width: parent.width
                    visible: viewState.body !== AiAskScreenState.ScreenMissing
                    height: visible ? Math.max(56, input.implicitHeight + 16) : 0
                    color: AppColors.surfaceFor(screen.dark)
                    Rectangle { width: parent.width; height: 1; color: AppColors.lineFor(screen.dark) }
                    TextArea {
                        id: input
                        objectName: "ai-ask-input"
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - send.width - 36
                        enabled: viewState.inputEnabled
                        placeholderText: viewState.hintText
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 15 * screen.s
                        color: AppColors.textPrimaryFor(screen.dark)
                        placeholderTextColor: AppColors.textSecondaryFor(screen.dark)
                        inputMethodHints: Qt.ImhNoPredictiveText
                        text: viewState.inputText
                        onTextChanged: if (text !== viewState.inputText) viewState.inputText = text
                        Keys.onPressed: (event) => {
                            if (viewState.key(event.key)) { event.accepted = true; return }
                            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                    && !(event.modifiers & Qt.ShiftModifier)) {
                                event.accepted = true
                                viewState.send()
                            } else if (event.key === Qt.Key_Escape) {
                                event.accepted = true
                                Navigator.back()
                            }
                        }
                        background: Rectangle {
                            radius: 10
                            color: AppColors.backgroundFor(screen.dark)
                            border.width: input.activeFocus ? 2 : 1
                            border.color: input.activeFocus ? AppColors.brandInkFor(screen.dark) : AppColors.lineFor(screen.dark)
                        }
                    }
                    VButton {
                        id: send
                        role: VButton.Secondary
                        look: AiAskLooks.outlined
                        objectName: "ai-ask-send"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Ask"
                        active: viewState.inputEnabled
                        tip: "Ask"
                        onTapped: viewState.send()
                    }
                }
            }
        }
    }

    Popup {
        id: sheet
        objectName: "ai-ask-saved-sheet"
        modal: true
        width: screen.width
        height: Math.min(sheetList.contentHeight + 32, screen.height * 0.75)
        y: screen.height - height
        padding: 16
        background: Rectangle { color: AppColors.surfaceFor(screen.dark); radius: 12 }
        ListView {
            id: sheetList
            anchors.fill: parent
            model: viewState.sheet
            spacing: 8
            delegate: AiAskListRow {
                width: sheetList.width
                dark: screen.dark
                onTapped: (action) => { if (!action.startsWith("star:")) sheet.close(); viewState.tapRow(action) }
            }
        }
    }
}
