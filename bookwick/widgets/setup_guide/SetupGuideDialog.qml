pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.SetupGuide

// The set-up guide: a card over a dimmed window with the header, the three-step bar, the step's body
// (scrolling) and the footer. Everything it says comes from SetupGuideDialogState; the cross, a tap
// outside, "Skip" and "Done" close it, and the state stops following Tally when it closes.
//   dialogState (read-only): the state, given its services before the dialog opens.
Popup {
    id: dialog
    objectName: "setupGuideDialog"
    property alias dialogState: viewState
    readonly property real s: AppTypography.scale
    readonly property bool dark: DesktopUi.dark
    readonly property real winW: parent ? parent.width : 800
    readonly property real winH: parent ? parent.height : 600
    signal answered()

    SetupGuideDialogState { id: viewState }
    PageDialogHost {
        page: card
        screenState: viewState
        questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml"
    }
    Connections {
        target: viewState
        function onCloseRequested() { dialog.close() }
    }

    function tone(name) { return viewState.toneLook(name, dialog.dark) }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 0
    background: null
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    x: (winW - width) / 2
    y: (winH - height) / 2
    onOpened: viewState.start()
    onClosed: {
        viewState.finish()
        dialog.answered()
    }

    // ---- small views of the guide -------------------------------------------------------------

    // A grey rounded chip with an optional icon; without an action it does nothing.
    component GhostChip: Rectangle {
        id: chip
        property string label: ""
        property string icon: ""
        property bool live: true
        signal tapped()
        implicitWidth: chipRow.implicitWidth + 24
        implicitHeight: Math.max(34, chipRow.implicitHeight + 14)
        radius: 10
        color: DesktopUi.chip
        border.width: 1
        border.color: DesktopUi.line
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: chip.icon !== "" ? 6 : 0
            WsIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.icon !== ""
                width: visible ? size : 0
                name: chip.icon
                size: 16
                color: DesktopUi.text
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                color: DesktopUi.text
                font.pixelSize: 12.5 * dialog.s
                font.weight: Font.Bold
                maximumLineCount: 1
            }
        }
        WsInkSurface {
            anchors.fill: parent
            radius: chip.radius
            ink: DesktopUi.text
            enabled: chip.live
            Accessible.name: chip.label
            onClicked: chip.tapped()
        }
    }

    // A tinted band with an icon and its text; the no-access band adds a title.
    component Band: Rectangle {
        id: band
        property string icon: "info"
        property string title: ""
        property string text: ""
        property var look: dialog.tone("blue")
        property color textColor: look.ink
        property string textName: ""
        width: parent ? parent.width : 0
        implicitHeight: bandColumn.implicitHeight + 24
        radius: 12
        color: look.fill
        WsIcon {
            id: bandIcon
            x: 14
            y: 13
            name: band.icon
            size: 18
            color: band.look.ink
        }
        Column {
            id: bandColumn
            x: 42
            y: 12
            width: band.width - 56
            spacing: 4
            VText {
                visible: band.title !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: band.title
                color: band.look.ink
                font.pixelSize: 13.5 * dialog.s
                font.weight: Font.Bold
            }
            VText {
                objectName: band.textName
                width: parent.width
                wrapMode: Text.Wrap
                text: band.text
                color: band.textColor
                font.pixelSize: 12.5 * dialog.s
            }
        }
    }

    // One keystroke of the port card: number, key and what it does.
    component KeyStep: Row {
        id: keyStep
        property string number: ""
        property string key: ""
        property string label: ""
        spacing: 8
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 20 * dialog.s
            height: width
            radius: width / 2
            color: dialog.tone("amber").strong
            VText {
                anchors.centerIn: parent
                text: keyStep.number
                color: "white"
                font.pixelSize: 11 * dialog.s
                font.weight: Font.Bold
            }
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: keyText.implicitWidth + 12
            height: keyText.implicitHeight + 6
            radius: 6
            color: DesktopUi.surface
            border.width: 1
            border.color: DesktopUi.line
            VText {
                id: keyText
                anchors.centerIn: parent
                text: keyStep.key
                font.family: "monospace"
                font.pixelSize: 12 * dialog.s
                font.weight: Font.DemiBold
            }
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, keyStep.width - x)
            text: keyStep.label
            color: DesktopUi.muted
            font.pixelSize: 12.5 * dialog.s
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    // ---- the card -----------------------------------------------------------------------------

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Rectangle {
        id: card
        objectName: "setupGuideCard"
        readonly property real fixedHeight: header.height + stepBar.height + 2 + footer.height
        implicitWidth: dialog.winW < 620 ? dialog.winW * 0.92 : 560
        implicitHeight: Math.min(dialog.winH * 0.88, fixedHeight + bodyColumn.implicitHeight + 40)
        radius: 20
        color: AppColors.raisedSurface
        border.width: 1
        border.color: AppColors.raisedBorder
        clip: true

        // Header: the rocket tile, the title and the step's line, the cross.
        Item {
            id: header
            x: 22
            width: card.width - 44
            height: Math.max(46, headTexts.implicitHeight) + 40
            Rectangle {
                id: rocket
                y: 20
                width: 46
                height: 46
                radius: 13
                color: dialog.tone("blue").strong
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: dialog.tone("blue").strong }
                    GradientStop { position: 1.0; color: dialog.tone("green").strong }
                }
                WsIcon {
                    anchors.centerIn: parent
                    name: "rocket"
                    size: 22
                    color: "white"
                }
            }
            Column {
                id: headTexts
                x: 60
                y: 20
                width: parent.width - 60 - 44
                spacing: 3
                VText {
                    objectName: "setupGuideTitle"
                    width: parent.width
                    text: "Setup Guide"
                    font.pixelSize: 18 * dialog.s
                    font.weight: Font.Bold
                }
                VText {
                    objectName: "setupGuideStepLine"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.stepLine
                    color: DesktopUi.muted
                    font.pixelSize: 12.5 * dialog.s
                }
            }
            Rectangle {
                x: parent.width - width
                y: 20
                width: 34
                height: 34
                radius: 17
                color: "transparent"
                WsIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 18
                    color: DesktopUi.muted
                }
                WsInkSurface {
                    objectName: "setupGuideClose"
                    anchors.fill: parent
                    radius: 17
                    ink: DesktopUi.text
                    Accessible.name: "Close"
                    onClicked: dialog.close()
                }
            }
        }

        // The step bar: three pills joined by short connectors.
        Item {
            id: stepBar
            objectName: "setupGuideStepBar"
            x: 22
            y: header.height
            width: card.width - 44
            height: pills.implicitHeight + 18
            RowLayout {
                id: pills
                width: parent.width
                y: 2
                spacing: 6
                Repeater {
                    // Three fixed steps, each after its connector (none before the first).
                    model: viewState.stepPills
                    delegate: RowLayout {
                        id: pill
                        required property var model
                        required property int index
                        Layout.fillWidth: index > 0
                        spacing: 6
                        Rectangle {
                            visible: pill.index > 0
                            Layout.fillWidth: true
                            Layout.minimumWidth: 6
                            Layout.preferredHeight: 2
                            radius: 1
                            color: pill.model.connectorActive
                                   ? Qt.rgba(DesktopUi.accent.r, DesktopUi.accent.g, DesktopUi.accent.b, 0.35)
                                   : DesktopUi.line
                        }
                        Rectangle {
                            objectName: "setupGuideStepPill"
                            readonly property int phase: pill.model.phase
                            Layout.preferredWidth: pillRow.implicitWidth + 16
                            Layout.preferredHeight: Math.max(30, pillRow.implicitHeight + 10)
                            radius: height / 2
                            color: phase === SetupGuideStepPhase.Current ? DesktopUi.chip : "transparent"
                            Row {
                                id: pillRow
                                anchors.centerIn: parent
                                spacing: 7
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 20 * dialog.s
                                    height: width
                                    radius: width / 2
                                    color: pill.model.phase === SetupGuideStepPhase.Current ? DesktopUi.accent
                                         : pill.model.phase === SetupGuideStepPhase.Done ? dialog.tone("blue").fill : DesktopUi.chip
                                    WsIcon {
                                        anchors.centerIn: parent
                                        visible: pill.model.phase === SetupGuideStepPhase.Done
                                        name: "check"
                                        size: 13 * dialog.s
                                        color: dialog.tone("blue").ink
                                    }
                                    VText {
                                        anchors.centerIn: parent
                                        visible: pill.model.phase !== SetupGuideStepPhase.Done
                                        text: pill.model.number
                                        color: pill.model.phase === SetupGuideStepPhase.Current ? "white" : DesktopUi.muted
                                        font.pixelSize: 11 * dialog.s
                                        font.weight: Font.Bold
                                    }
                                }
                                VText {
                                    objectName: "setupGuideStepPillLabel"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: pill.model.label
                                    color: pill.model.phase === SetupGuideStepPhase.Later ? DesktopUi.muted : DesktopUi.text
                                    font.pixelSize: 12.5 * dialog.s
                                    font.weight: pill.model.phase === SetupGuideStepPhase.Current ? Font.Bold : Font.Medium
                                    maximumLineCount: 1
                                }
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            id: ruleTop
            y: stepBar.y + stepBar.height
            width: card.width
            height: 1
            color: DesktopUi.line
        }

        // The body: the step's content and, under it, the no-access or the error band.
        Flickable {
            id: body
            objectName: "setupGuideBody"
            x: 22
            y: ruleTop.y + 1
            width: card.width - 44
            height: Math.max(0, ruleBottom.y - y)
            contentHeight: bodyColumn.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: bodyColumn
                y: 20
                width: body.width
                spacing: 14

                BoundLoader {
                    width: parent.width
                    active: viewState.step === 0
                    visible: active
                    sourceComponent: stepStatus
                }
                BoundLoader {
                    width: parent.width
                    active: viewState.step === 1
                    visible: active
                    sourceComponent: stepCompanies
                }
                BoundLoader {
                    width: parent.width
                    active: viewState.step === 2
                    visible: active
                    sourceComponent: stepSync
                }
                Band {
                    objectName: "setupGuideNoAccess"
                    visible: viewState.noAccess
                    icon: "lock"
                    title: viewState.noAccessTitle
                    text: viewState.noAccessText
                    textColor: DesktopUi.text
                    textName: "setupGuideNoAccessText"
                }
                Band {
                    objectName: "setupGuideError"
                    visible: !viewState.noAccess && viewState.bandError !== ""
                    icon: "error"
                    look: dialog.tone("red")
                    text: viewState.bandError
                    textName: "setupGuideErrorText"
                }
            }
        }
        Rectangle {
            id: ruleBottom
            y: footer.y - 1
            width: card.width
            height: 1
            color: DesktopUi.line
        }

        // The footer: "Re-check now" or "Back", free space, "Skip", the primary button.
        Item {
            id: footer
            x: 22
            width: card.width - 44
            height: Math.max(primaryButton.height, 34) + 32
            y: card.height - height
            GhostChip {
                objectName: "setupGuideRecheck"
                visible: viewState.step === 0
                anchors.verticalCenter: parent.verticalCenter
                label: "Re-check now"
                icon: "refresh"
                onTapped: viewState.recheck()
            }
            GhostChip {
                objectName: "setupGuideBack"
                visible: viewState.step === 1
                anchors.verticalCenter: parent.verticalCenter
                label: "Back"
                icon: "arrow-back"
                live: !viewState.busy
                onTapped: viewState.back()
            }
            GhostChip {
                objectName: "setupGuideSkip"
                visible: viewState.step === 1
                anchors.verticalCenter: parent.verticalCenter
                x: primaryButton.x - width - 10
                label: "Skip"
                live: !viewState.busy
                onTapped: viewState.skip()
            }
            Rectangle {
                id: primaryButton
                objectName: "setupGuidePrimary"
                readonly property bool live: viewState.primaryEnabled
                anchors.verticalCenter: parent.verticalCenter
                x: parent.width - width
                width: primaryContent.implicitWidth + 32
                height: Math.max(40, primaryContent.implicitHeight + 18)
                radius: 10
                color: live ? dialog.tone("blue").strong : DesktopUi.chip
                Row {
                    id: primaryContent
                    anchors.centerIn: parent
                    spacing: 8
                    layoutDirection: viewState.primaryIconAfter ? Qt.RightToLeft : Qt.LeftToRight
                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: viewState.busy || viewState.primaryIcon !== ""
                        width: visible ? 16 : 0
                        height: 16
                        WsIcon {
                            visible: !viewState.busy
                            name: viewState.primaryIcon
                            size: 16
                            color: primaryButton.live ? "white" : DesktopUi.muted
                        }
                        WsSpinner {
                            visible: viewState.busy
                            anchors.fill: parent
                            // Busy is also disabled: the ring takes the label's colour on the grey ground.
                            color: primaryButton.live ? "white" : DesktopUi.muted
                        }
                    }
                    VText {
                        objectName: "setupGuidePrimaryLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: viewState.primaryLabel
                        color: primaryButton.live ? "white" : DesktopUi.muted
                        font.pixelSize: 13.5 * dialog.s
                        font.weight: Font.DemiBold
                        maximumLineCount: 1
                    }
                }
                WsInkSurface {
                    objectName: "setupGuidePrimaryTap"
                    anchors.fill: parent
                    radius: primaryButton.radius
                    ink: "white"
                    enabled: primaryButton.live
                    Accessible.name: viewState.primaryLabel
                    onClicked: viewState.primary()
                }
            }
        }
    }

    // ---- step 0: the checks ---------------------------------------------------------------------

    Component {
        id: stepStatus
        Column {
            spacing: 14
            // The live status card.
            DCard {
                objectName: "setupGuideLiveStatus"
                width: parent.width
                padding: 16
                gap: 10
                Item {
                    property bool fillWidth: true
                    implicitHeight: Math.max(liveHead.implicitHeight, statusChip.implicitHeight)
                    Row {
                        id: liveHead
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        WsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "pulse"
                            size: 16
                            color: DesktopUi.muted
                        }
                        DSectionLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "LIVE STATUS"
                        }
                    }
                    DPill {
                        id: statusChip
                        objectName: "setupGuideStatusChip"
                        anchors.verticalCenter: parent.verticalCenter
                        x: parent.width - width
                        dot: true
                        label: viewState.statusChipText
                        background: dialog.tone(viewState.statusChipTone).fill
                        foreground: dialog.tone(viewState.statusChipTone).ink
                    }
                }
                Repeater {
                    // Four fixed rows.
                    model: viewState.checkRows
                    delegate: Item {
                        id: check
                        objectName: "setupGuideCheckRow"
                        required property var model
                        property bool fillWidth: true
                        implicitHeight: Math.max(28, checkText.implicitHeight + 6, chip.implicitHeight + 4)
                        Item {
                            id: mark
                            width: 20 * dialog.s
                            height: width
                            anchors.verticalCenter: parent.verticalCenter
                            Rectangle {
                                anchors.fill: parent
                                radius: width / 2
                                color: dialog.tone("green").strong
                                opacity: check.model.passed ? 1 : 0
                                Behavior on opacity { NumberAnimation { duration: 250 } }
                                WsIcon {
                                    anchors.centerIn: parent
                                    name: "check"
                                    size: 13 * dialog.s
                                    color: "white"
                                }
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: width / 2
                                color: "transparent"
                                border.width: 1.5
                                border.color: DesktopUi.muted
                                opacity: check.model.passed ? 0 : 1
                                Behavior on opacity { NumberAnimation { duration: 250 } }
                            }
                        }
                        VText {
                            id: checkText
                            objectName: "setupGuideCheckText"
                            x: mark.width + 10
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, chip.x - x - 10)
                            wrapMode: Text.Wrap
                            text: check.model.text
                            color: check.model.passed ? DesktopUi.text : DesktopUi.muted
                            font.pixelSize: 13 * dialog.s
                            font.weight: check.model.passed ? Font.DemiBold : Font.Normal
                        }
                        DPill {
                            id: chip
                            objectName: "setupGuideCheckChip"
                            anchors.verticalCenter: parent.verticalCenter
                            x: parent.width - width
                            label: check.model.chip
                            background: dialog.tone(check.model.chipTone).fill
                            foreground: dialog.tone(check.model.chipTone).ink
                        }
                    }
                }
            }

            // The all-clear bar in place of the port card while the port answers.
            Rectangle {
                objectName: "setupGuideAllClear"
                visible: viewState.allClearShown
                width: parent.width
                height: visible ? Math.max(56, clearTexts.implicitHeight + 24) : 0
                radius: 14
                color: dialog.tone("green").fill
                WsIcon {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check-circle"
                    size: 22
                    color: dialog.tone("green").ink
                }
                Column {
                    id: clearTexts
                    x: 46
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 46 - 52
                    spacing: 2
                    VText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Port 9000 is on and answering — no manual steps needed"
                        color: dialog.tone("green").ink
                        font.pixelSize: 13 * dialog.s
                        font.weight: Font.DemiBold
                    }
                    VText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Tally is reachable from this PC. Show the seven keystrokes anyway"
                        color: DesktopUi.muted
                        font.pixelSize: 12 * dialog.s
                    }
                }
                Rectangle {
                    x: parent.width - width - 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 34
                    height: 34
                    radius: 17
                    color: "transparent"
                    WsIcon {
                        anchors.centerIn: parent
                        name: "chevron-down"
                        size: 18
                        color: dialog.tone("green").ink
                    }
                    WsInkSurface {
                        objectName: "setupGuideShowSteps"
                        anchors.fill: parent
                        radius: 17
                        ink: DesktopUi.text
                        Accessible.name: "Show the seven keystrokes"
                        onClicked: viewState.showPortSteps()
                    }
                }
            }

            // The port card: the seven keystrokes and "Auto Configure".
            Rectangle {
                id: portCard
                objectName: "setupGuidePortCard"
                visible: !viewState.allClearShown
                width: parent.width
                height: visible ? portColumn.implicitHeight + 32 : 0
                radius: 14
                color: dialog.tone("amber").fill
                border.width: 1
                border.color: Qt.rgba(dialog.tone("amber").strong.r, dialog.tone("amber").strong.g,
                                      dialog.tone("amber").strong.b, 0.45)
                Column {
                    id: portColumn
                    x: 16
                    y: 16
                    width: portCard.width - 32
                    spacing: 12
                    Item {
                        width: parent.width
                        height: Math.max(portTitle.implicitHeight, portTrailing.height)
                        Row {
                            id: portTitle
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - portTrailing.width - 10
                            spacing: 8
                            WsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "network"
                                size: 18
                                color: dialog.tone("amber").ink
                            }
                            VText {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 26
                                wrapMode: Text.Wrap
                                text: "Turn on Tally’s API port"
                                color: dialog.tone("amber").ink
                                font.pixelSize: 14 * dialog.s
                                font.weight: Font.Bold
                            }
                        }
                        Item {
                            id: portTrailing
                            x: parent.width - width
                            anchors.verticalCenter: parent.verticalCenter
                            width: viewState.portReady ? hideChip.implicitWidth : oneTime.implicitWidth
                            height: viewState.portReady ? hideChip.implicitHeight : oneTime.implicitHeight
                            GhostChip {
                                id: hideChip
                                objectName: "setupGuideHideSteps"
                                visible: viewState.portReady
                                label: "Hide steps"
                                onTapped: viewState.hidePortSteps()
                            }
                            DPill {
                                id: oneTime
                                objectName: "setupGuideOneTime"
                                visible: !viewState.portReady
                                label: "one time"
                                background: dialog.tone("amber").strong
                                foreground: "white"
                            }
                        }
                    }
                    VText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Tally answers over the network only when this is on. Seven keystrokes in Tally Prime — or let the app do it for you."
                        color: DesktopUi.text
                        font.pixelSize: 12.5 * dialog.s
                    }
                    Row {
                        objectName: "setupGuideKeySteps"
                        width: parent.width
                        spacing: 16
                        Repeater {
                            // Two columns: keystrokes 1 to 4, then 5 to 7.
                            model: 2
                            delegate: Column {
                                id: keyColumn
                                required property int index
                                width: (portColumn.width - 16) / 2
                                spacing: 8
                                Repeater {
                                    model: viewState.keySteps
                                    delegate: BoundLoader {
                                        id: keyStep
                                        required property var model
                                        active: model.column === keyColumn.index
                                        visible: active
                                        sourceComponent: KeyStep {
                                            objectName: "setupGuideKeyStep"
                                            width: (portColumn.width - 16) / 2
                                            number: keyStep.model.number
                                            key: keyStep.model.key
                                            label: keyStep.model.label
                                        }
                                    }
                                }
                            }
                        }
                    }
                    VText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "If the Port box already holds a number — 9009, say — clear it first. Tally adds to what is there, it does not replace it."
                        color: DesktopUi.muted
                        font.pixelSize: 12 * dialog.s
                    }
                    Band {
                        objectName: "setupGuideBotError"
                        visible: viewState.botError !== ""
                        icon: "error"
                        look: dialog.tone("red")
                        text: viewState.botError
                        textName: "setupGuideBotErrorText"
                    }
                    Rectangle {
                        id: autoButton
                        objectName: "setupGuideAutoConfigure"
                        width: parent.width
                        height: Math.max(40, autoRow.implicitHeight + 14)
                        radius: 10
                        color: dialog.tone("amber").strong
                        Row {
                            id: autoRow
                            anchors.centerIn: parent
                            spacing: 8
                            Item {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 16
                                height: 16
                                WsIcon {
                                    visible: !viewState.botRunning
                                    name: "robot"
                                    size: 16
                                    color: "white"
                                }
                                WsSpinner {
                                    visible: viewState.botRunning
                                    anchors.fill: parent
                                    color: "white"
                                }
                            }
                            VText {
                                objectName: "setupGuideAutoConfigureLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                text: viewState.autoConfigureLabel
                                color: "white"
                                font.pixelSize: 13.5 * dialog.s
                                font.weight: Font.DemiBold
                            }
                        }
                        WsInkSurface {
                            objectName: "setupGuideAutoConfigureTap"
                            anchors.fill: parent
                            radius: autoButton.radius
                            ink: "white"
                            enabled: !viewState.botRunning
                            Accessible.name: viewState.autoConfigureLabel
                            onClicked: viewState.runBot()
                        }
                    }
                    VText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        text: "Opens Tally’s settings, sets port 9000 and restarts it. Tally must be open. The checks above will blink off while it restarts."
                        color: DesktopUi.muted
                        font.pixelSize: 11.5 * dialog.s
                    }
                }
            }
        }
    }

    // ---- step 1: the companies ---------------------------------------------------------------

    Component {
        id: stepCompanies
        Column {
            spacing: 10
            Item {
                visible: viewState.loadingLocal
                width: parent.width
                height: visible ? 80 : 0
                WsSpinner {
                    objectName: "setupGuideCompaniesLoading"
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    color: DesktopUi.accent
                }
            }
            Rectangle {
                objectName: "setupGuideEmpty"
                visible: !viewState.loadingLocal && viewState.companyRows.count === 0
                width: parent.width
                height: visible ? emptyColumn.implicitHeight + 40 : 0
                radius: 14
                color: DesktopUi.chip
                Column {
                    id: emptyColumn
                    y: 20
                    x: 20
                    width: parent.width - 40
                    spacing: 8
                    WsIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: viewState.emptyIcon
                        size: 30
                        color: DesktopUi.muted
                    }
                    VText {
                        objectName: "setupGuideEmptyTitle"
                        width: parent.width
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        text: viewState.emptyTitle
                        font.pixelSize: 14 * dialog.s
                        font.weight: Font.Bold
                    }
                    VText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        text: viewState.emptyText
                        color: DesktopUi.muted
                        font.pixelSize: 12.5 * dialog.s
                    }
                }
            }
            DSectionLabel {
                objectName: "setupGuideCompaniesCaption"
                visible: !viewState.loadingLocal && viewState.companyRows.count > 0
                text: viewState.companiesCaption
            }
            Repeater {
                // The companies new in Tally since the dialog opened: a handful, inside the body's scroll.
                model: viewState.loadingLocal ? null : viewState.companyRows
                delegate: Rectangle {
                    id: company
                    objectName: "setupGuideCompanyRow"
                    required property string key
                    required property string name
                    required property bool selected
                    width: parent ? parent.width : 0
                    height: Math.max(50, companyName.implicitHeight + 24)
                    radius: 12
                    color: selected ? dialog.tone("blue").fill : "transparent"
                    border.width: selected ? 1.4 : 1
                    border.color: selected ? DesktopUi.accent : DesktopUi.line
                    Rectangle {
                        id: radio
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        radius: 9
                        color: "transparent"
                        border.width: 2
                        border.color: company.selected ? DesktopUi.accent : DesktopUi.muted
                        Rectangle {
                            anchors.centerIn: parent
                            visible: company.selected
                            width: 8
                            height: 8
                            radius: 4
                            color: DesktopUi.accent
                        }
                    }
                    VText {
                        id: companyName
                        objectName: "setupGuideCompanyName"
                        x: 44
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, newPill.x - x - 10)
                        text: company.name
                        font.pixelSize: 13.5 * dialog.s
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    DPill {
                        id: newPill
                        x: parent.width - width - 14
                        anchors.verticalCenter: parent.verticalCenter
                        label: "New"
                        background: dialog.tone("amber").fill
                        foreground: dialog.tone("amber").ink
                    }
                    WsInkSurface {
                        objectName: "setupGuideCompanyTap"
                        anchors.fill: parent
                        radius: company.radius
                        ink: DesktopUi.text
                        enabled: !viewState.busy
                        Accessible.name: company.name
                        onClicked: viewState.selectCompany(company.key)
                    }
                }
            }
            VText {
                objectName: "setupGuideCompaniesNote"
                visible: !viewState.loadingLocal && viewState.companyRows.count > 0
                width: parent.width
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: viewState.companiesNote
                color: DesktopUi.muted
                font.pixelSize: 12 * dialog.s
            }
        }
    }

    // ---- step 2: the first sync ---------------------------------------------------------------

    Component {
        id: stepSync
        Column {
            spacing: 12
            Rectangle {
                id: syncCard
                objectName: "setupGuideSyncCard"
                readonly property var look: dialog.tone(viewState.syncTone === SetupGuideDialogState.SyncTone.Failed ? "red"
                                                        : viewState.syncTone === SetupGuideDialogState.SyncTone.Done ? "green" : "blue")
                width: parent.width
                height: syncColumn.implicitHeight + 32
                radius: 14
                color: DesktopUi.surface
                border.width: 1.4
                border.color: look.strong
                Column {
                    id: syncColumn
                    x: 16
                    y: 16
                    width: syncCard.width - 32
                    spacing: 12
                    Item {
                        width: parent.width
                        height: Math.max(42, syncTexts.implicitHeight)
                        Rectangle {
                            id: syncTile
                            width: 42
                            height: 42
                            radius: 12
                            anchors.verticalCenter: parent.verticalCenter
                            color: syncCard.look.fill
                            WsIcon {
                                anchors.centerIn: parent
                                name: viewState.syncTone === SetupGuideDialogState.SyncTone.Failed ? "error"
                                      : viewState.syncTone === SetupGuideDialogState.SyncTone.Done ? "check-circle" : "sync"
                                size: 20
                                color: syncCard.look.ink
                            }
                        }
                        Column {
                            id: syncTexts
                            x: 54
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 54 - (percent.visible ? percent.width + 10 : 0)
                            spacing: 3
                            VText {
                                objectName: "setupGuideSyncTitle"
                                width: parent.width
                                text: viewState.syncTitle
                                font.pixelSize: 14 * dialog.s
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            VText {
                                objectName: "setupGuideSyncLine"
                                width: parent.width
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                text: viewState.syncLine
                                color: viewState.syncTone === SetupGuideDialogState.SyncTone.Failed ? syncCard.look.ink : DesktopUi.muted
                                font.pixelSize: 12.5 * dialog.s
                            }
                        }
                        VText {
                            id: percent
                            objectName: "setupGuideSyncPercent"
                            visible: viewState.syncTone !== SetupGuideDialogState.SyncTone.Failed
                            x: parent.width - width
                            anchors.verticalCenter: parent.verticalCenter
                            text: viewState.syncPercentText
                            color: syncCard.look.ink
                            font.pixelSize: 14 * dialog.s
                            font.weight: Font.Bold
                        }
                    }
                    Rectangle {
                        visible: viewState.syncTone !== SetupGuideDialogState.SyncTone.Failed
                        width: parent.width
                        height: 7
                        radius: 3.5
                        color: DesktopUi.chip
                        Rectangle {
                            objectName: "setupGuideSyncBar"
                            width: parent.width * viewState.syncBar
                            height: parent.height
                            radius: 3.5
                            color: syncCard.look.strong
                        }
                    }
                }
            }
            Band {
                icon: "timeline"
                textColor: DesktopUi.text
                text: "The same progress shows in the strip at the top of the app, so you can close this and keep working. Tally must stay open with this company loaded."
            }
            Band {
                icon: "clock"
                textColor: DesktopUi.text
                text: "A first sync of a full year can take several minutes. After this one, Settings offers an incremental sync that pulls only what changed."
            }
        }
    }
}
