pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// Step 3 of the wizard: the four checks of Tally on this PC and what blocks, the automatic set-up and the
// five manual steps. With all four ready and the usual setting, one column with the all-set strip; else
// the checks and the reason band on the left and the set-up on the right, side by side where the step is
// wide enough and one under the other where it is not.
//   flow: the wizard's state.
OnbPage {
    id: step
    objectName: "onbConnectTallyStep"
    property OnboardingFlowState flow: null
    readonly property alias screenState: viewState
    readonly property real gap: 26
    readonly property bool stacked: !viewState.oneColumn && bodyWidth < 520 + gap + 300
    readonly property real bodyWidth: Math.max(0, width - 120)
    fill: !stacked

    OnbConnectTallyStepState {
        id: viewState
        flow: step.flow
    }
    PageDialogHost { page: step; screenState: viewState }
    Component.onCompleted: {
        if (step.flow) step.flow.prepareStep(viewState)
        viewState.start()
    }
    Component.onDestruction: viewState.stop()

    OnbHeader {
        id: header
        kicker: "STEP 3 OF 5"
        title: "Connect to Tally Prime."
        subtitle: "Velmora reads your books straight from Tally on this PC \u2014 nothing to install inside Tally."
    }
    Item { width: 1; height: 28 }

    Item {
        id: columns
        objectName: "connectTallyColumns"
        width: parent.width
        height: step.fill ? Math.max(160, step.bodyHeight - header.height - 28)
                          : right.y + right.height

        Flickable {
            id: left
            objectName: "connectTallyLeft"
            width: viewState.oneColumn ? Math.min(620, columns.width)
                                       : step.stacked ? columns.width : Math.min(520, columns.width)
            height: step.fill ? columns.height : contentHeight
            contentWidth: width
            contentHeight: leftColumn.height
            interactive: step.fill && contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: leftColumn
                width: left.width
                spacing: 0

                OnbBox {
                    id: statusCard
                    objectName: "connectTallyStatusCard"
                    decoration: Onb.card({ shadow: false })
                    width: parent.width
                    height: statusContent.height + 36

                    Column {
                        id: statusContent
                        x: 20
                        y: 18
                        width: statusCard.width - 40
                        spacing: 12

                        Item {
                            id: statusHead
                            // Where the title and the pill do not fit side by side, the pill goes under the title.
                            readonly property bool pillBelow: cardTitle.implicitWidth + 12 + pill.width > width
                            width: parent.width
                            height: pillBelow ? statusTitles.height + 8 + pill.height : Math.max(statusTitles.height, pill.height)
                            Column {
                                id: statusTitles
                                width: statusHead.pillBelow ? parent.width : parent.width - pill.width - 12
                                spacing: 3
                                OnbText {
                                    id: cardTitle
                                    width: parent.width
                                    text: "Checking this PC"
                                    textStyle: AppTypography.text(16, { weight: 700 })
                                    wrapMode: Text.Wrap
                                }
                                OnbText {
                                    width: parent.width
                                    text: "Re-runs every 3 seconds"
                                    textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted })
                                    wrapMode: Text.Wrap
                                }
                            }
                            Rectangle {
                                id: pill
                                objectName: "connectTallyPill"
                                x: statusHead.pillBelow ? 0 : parent.width - width
                                y: statusHead.pillBelow ? statusTitles.height + 8 : 0
                                width: pillRow.width + 20
                                height: pillRow.height + 10
                                radius: height / 2
                                color: viewState.pillFill
                                Row {
                                    id: pillRow
                                    anchors.centerIn: parent
                                    spacing: 6
                                    WsSpinner {
                                        visible: !viewState.allReady
                                        width: visible ? 13 : 0
                                        height: 13
                                        anchors.verticalCenter: parent.verticalCenter
                                        color: viewState.pillInk
                                    }
                                    WsIcon {
                                        visible: viewState.allReady
                                        width: visible ? 14 : 0
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: "check"
                                        size: 14
                                        color: viewState.pillInk
                                    }
                                    OnbText {
                                        objectName: "connectTallyPillText"
                                        text: viewState.pillText
                                        textStyle: AppTypography.text(12.5, { color: viewState.pillInk, weight: 700 })
                                    }
                                }
                            }
                        }

                        Column {
                            width: parent.width
                            Repeater {
                                model: viewState.checks
                                delegate: Item {
                                    id: check
                                    objectName: "connectTallyCheck"
                                    required property int index
                                    required property int number
                                    required property string title
                                    required property string detail
                                    required property string rowState
                                    required property string label
                                    required property string badge
                                    required property color fill
                                    required property color ink
                                    width: parent.width
                                    height: Math.max(52, checkTexts.height + 20)

                                    Rectangle {
                                        visible: check.index > 0
                                        width: parent.width
                                        height: 1
                                        color: AppColors.onboardingBorder
                                    }
                                    Rectangle {
                                        id: badgeCircle
                                        objectName: "connectTallyCheckBadge"
                                        width: 28
                                        height: 28
                                        radius: 14
                                        anchors.verticalCenter: parent.verticalCenter
                                        color: check.fill
                                        WsSpinner {
                                            visible: check.rowState === "checking"
                                            anchors.centerIn: parent
                                            width: 14
                                            height: 14
                                            color: check.ink
                                        }
                                        WsIcon {
                                            visible: check.rowState !== "checking"
                                            anchors.centerIn: parent
                                            name: check.badge
                                            size: 15
                                            color: check.ink
                                        }
                                    }
                                    Column {
                                        id: checkTexts
                                        x: badgeCircle.width + 12
                                        width: labelPill.x - x - 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 2
                                        OnbText {
                                            objectName: "connectTallyCheckTitle"
                                            width: parent.width
                                            text: check.title
                                            textStyle: AppTypography.text(14, { weight: 600 })
                                            wrapMode: Text.Wrap
                                        }
                                        OnbText {
                                            objectName: "connectTallyCheckDetail"
                                            width: parent.width
                                            text: check.detail
                                            textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted })
                                            wrapMode: Text.Wrap
                                        }
                                    }
                                    Rectangle {
                                        id: labelPill
                                        x: check.width - width
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: labelText.implicitWidth + 16
                                        height: labelText.implicitHeight + 6
                                        radius: height / 2
                                        color: check.fill
                                        OnbText {
                                            id: labelText
                                            objectName: "connectTallyCheckLabel"
                                            anchors.centerIn: parent
                                            text: check.label
                                            textStyle: AppTypography.text(11.5, { color: check.ink, weight: 700 })
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Item { width: 1; height: viewState.oneColumn ? 16 : 0 }
                Rectangle {
                    id: allSet
                    objectName: "connectTallyAllSet"
                    visible: viewState.oneColumn
                    width: parent.width
                    height: visible ? allSetText.height + 28 : 0
                    radius: 14
                    color: viewState.pillFill
                    WsIcon {
                        id: allSetIcon
                        x: 16
                        y: 14
                        name: "check-circle"
                        size: 20
                        color: viewState.pillInk
                    }
                    OnbText {
                        id: allSetText
                        objectName: "connectTallyAllSetText"
                        x: allSetIcon.x + 20 + 10
                        y: 14
                        width: allSet.width - x - 16
                        text: "Tally is set up on this PC \u2014 nothing to configure. Carry on and pick the company to sync."
                        textStyle: AppTypography.text(14, { color: viewState.pillInk, weight: 600 })
                        wrapMode: Text.Wrap
                    }
                }
                TallyReasonBand {
                    visible: !viewState.oneColumn && shown
                    width: parent.width
                    diagnosis: viewState.diagnosis
                }
            }
        }

        Flickable {
            id: right
            objectName: "connectTallyRight"
            visible: !viewState.oneColumn
            x: step.stacked ? 0 : left.width + step.gap
            y: step.stacked ? left.height + 18 : 0
            width: step.stacked ? columns.width : Math.max(0, columns.width - x)
            height: !visible ? 0 : step.fill ? columns.height : contentHeight
            contentWidth: width
            contentHeight: rightColumn.height
            interactive: step.fill && contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: rightColumn
                width: right.width
                spacing: 18

                OnbBox {
                    id: setupCard
                    objectName: "connectTallySetupCard"
                    decoration: Onb.card({ fill: AppColors.blueTint, shadow: false, stroke: AppColors.blueTint })
                    width: parent.width
                    height: setupContent.height + 40

                    Column {
                        id: setupContent
                        x: 20
                        y: 20
                        width: setupCard.width - 40
                        spacing: 14

                        Row {
                            spacing: 12
                            OnbIconChip {
                                icon: "\u2726"
                                background: AppColors.surface
                                boxSize: 36
                                iconSize: 18
                            }
                            OnbText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Let Velmora set it up"
                                textStyle: AppTypography.text(16, { weight: 700 })
                            }
                        }
                        OnbText {
                            objectName: "connectTallySetupText"
                            width: parent.width
                            text: viewState.setupText
                            textStyle: AppTypography.onboardingBody
                            wrapMode: Text.Wrap
                        }
                        VButton {
                            role: VButton.Primary
                            look: OnbLooks.primary
                            objectName: "connectTallyConfigure"
                            width: parent.width
                            text: viewState.setupButtonLabel
                            iconName: "\u2727"
                            busy: viewState.busy
                            active: !viewState.busy
                            onTapped: viewState.configureTally()
                        }
                        Rectangle {
                            objectName: "connectTallySetupMessage"
                            visible: viewState.setupMessage !== ""
                            width: parent.width
                            height: visible ? messageText.height + 20 : 0
                            radius: 10
                            color: viewState.messageFill
                            OnbText {
                                id: messageText
                                objectName: "connectTallySetupMessageText"
                                x: 12
                                y: 10
                                width: parent.width - 24
                                text: viewState.setupMessage
                                textStyle: AppTypography.text(13, { color: viewState.messageInk, weight: 600 })
                                wrapMode: Text.Wrap
                            }
                        }
                        OnbText {
                            objectName: "connectTallyAutomationNote"
                            visible: text !== ""
                            width: parent.width
                            text: viewState.automationNote
                            textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted })
                            wrapMode: Text.Wrap
                        }
                    }
                }

                OnbBox {
                    id: manualCard
                    objectName: "connectTallyManualCard"
                    decoration: Onb.card({ shadow: false })
                    width: parent.width
                    height: manualContent.height + 40

                    Column {
                        id: manualContent
                        x: 20
                        y: 20
                        width: manualCard.width - 40
                        spacing: 14

                        OnbText {
                            width: parent.width
                            text: "OR DO IT YOURSELF"
                            textStyle: AppTypography.text(11, { color: AppColors.onboardingMuted, weight: 700, spacing: 1.5 })
                        }
                        Row {
                            visible: viewState.hasPictures
                            spacing: 8
                            WsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "search"
                                size: 14
                                color: AppColors.onboardingMuted
                            }
                            OnbText {
                                text: "Tap a picture to see it full size."
                                textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted })
                            }
                        }
                        Repeater {
                            model: viewState.manualSteps
                            delegate: Item {
                                id: manual
                                objectName: "connectTallyManualStep"
                                required property int number
                                required property string text
                                required property url picture
                                readonly property bool hasPicture: String(picture) !== ""
                                width: parent.width
                                height: Math.max(numberCircle.height, manualText.height + (shot.visible ? 8 + shot.height : 0))

                                Rectangle {
                                    id: numberCircle
                                    width: 24
                                    height: 24
                                    radius: 12
                                    color: AppColors.disabledFill
                                    OnbText {
                                        anchors.centerIn: parent
                                        text: manual.number
                                        textStyle: AppTypography.text(12, { color: AppColors.onboardingMuted, weight: 700 })
                                    }
                                }
                                OnbText {
                                    id: manualText
                                    objectName: "connectTallyManualText"
                                    x: numberCircle.width + 10
                                    y: 2
                                    width: manual.width - x
                                    text: manual.text
                                    textStyle: AppTypography.text(13.5, { weight: 600 })
                                    wrapMode: Text.Wrap
                                }
                                Rectangle {
                                    id: shot
                                    objectName: "connectTallyShot"
                                    // Only a picture that is there gets a box.
                                    visible: manual.hasPicture
                                    x: manualText.x
                                    y: manualText.y + manualText.height + 8
                                    width: manualText.width
                                    height: 96
                                    radius: 10
                                    color: AppColors.fieldFill
                                    border.color: AppColors.onboardingBorder
                                    clip: true
                                    Image {
                                        anchors.fill: parent
                                        anchors.margins: 1
                                        source: manual.picture
                                        fillMode: Image.PreserveAspectCrop
                                        verticalAlignment: Image.AlignTop
                                        asynchronous: true
                                    }
                                    VTapArea {
                                        objectName: "connectTallyShotTap"
                                        radius: 10
                                        Accessible.name: manual.text
                                        onTapped: viewState.openShot(manual.number)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    actions: OnbActions {
        id: actionBar
        back: VButton {
            role: VButton.Secondary
            look: OnbLooks.ghost
            objectName: "onbStepBack"
            text: "Back"
            iconName: "arrow-back"
            onTapped: viewState.back()
        }
        // The two links stand one above the other beside "Continue"; where that is too wide they go above it,
        // and they shorten before they push it out.
        actions: Item {
            id: trailing
            readonly property real linksWidth: viewState.linksShown ? Math.max(skipLink.implicitWidth, recheckLink.implicitWidth) : 0
            readonly property bool linksAbove: viewState.linksShown && linksWidth + 12 + continueButton.implicitWidth > actionBar.width
            implicitWidth: linksAbove ? actionBar.width
                                      : linksWidth + (viewState.linksShown ? 12 : 0) + continueButton.implicitWidth
            implicitHeight: linksAbove ? links.height + 8 + continueButton.height : Math.max(links.height, continueButton.height)
            width: implicitWidth
            height: implicitHeight
            Column {
                id: links
                visible: viewState.linksShown
                height: visible ? implicitHeight : 0
                width: trailing.linksAbove ? trailing.width : Math.max(0, trailing.width - continueButton.width - 12)
                y: trailing.linksAbove ? 0 : (trailing.height - height) / 2
                OnbLink {
                    id: skipLink
                    objectName: "connectTallySkip"
                    anchors.right: parent.right
                    width: Math.min(implicitWidth, links.width)
                    label: "No Tally on this PC? Carry on without it"
                    color: AppColors.onboardingMuted
                    tapActive: true
                    onTapped: viewState.skipTally()
                }
                OnbLink {
                    id: recheckLink
                    objectName: "connectTallyRecheck"
                    anchors.right: parent.right
                    width: Math.min(implicitWidth, links.width)
                    label: "Run the checks again"
                    tapActive: true
                    onTapped: viewState.runChecksAgain()
                }
            }
            VButton {
                role: VButton.Primary
                look: OnbLooks.primary
                id: continueButton
                objectName: "connectTallyContinue"
                anchors.right: parent.right
                y: trailing.linksAbove ? links.height + 8 : (trailing.height - height) / 2
                text: "Continue"
                iconName: "arrow-forward"
                active: viewState.canContinue
                onTapped: viewState.continueOn()
            }
        }
    }
}
