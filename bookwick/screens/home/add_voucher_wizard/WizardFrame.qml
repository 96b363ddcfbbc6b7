pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AddVoucherWizard

// The wizard's frame: top bar, step rail, the current step's panel and the footer with totals and moves.
Rectangle {
    id: frame
    property AddVoucherWizardScreenState wizard
    readonly property real s: AppTypography.scale
    readonly property color blue: AppColors.brand
    color: AppColors.background

    // Top bar.
    Rectangle {
        id: chrome
        objectName: "wizardChrome"
        width: parent.width
        height: Math.max(44, titleText.implicitHeight + 16)
        color: AppColors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            VButton {
                objectName: "backButton"
                role: VButton.Secondary
                look: WizardLooks.bordered
                text: "\u2190"
                anchors.verticalCenter: parent.verticalCenter
                borderColor: "transparent"
                fill: "transparent"
                accessibleName: "Back"
                onTapped: Navigator.pop()
            }
            VText {
                id: titleText
                anchors.verticalCenter: parent.verticalCenter
                text: "New voucher"
                font.pixelSize: 15 * frame.s
                font.weight: Font.DemiBold
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                radius: 4
                color: AppColors.infoBg
                width: badgeText.implicitWidth + 14
                height: badgeText.implicitHeight + 6
                VText {
                    id: badgeText
                    objectName: "wizardTypeBadge"
                    anchors.centerIn: parent
                    text: frame.wizard.typeBadge
                    color: AppColors.infoFg
                    font.pixelSize: 11 * frame.s
                    font.weight: Font.DemiBold
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            VText {
                objectName: "wizardCompanyLine"
                anchors.verticalCenter: parent.verticalCenter
                text: frame.wizard.companyLine
                color: AppColors.mutedText
                font.pixelSize: 12 * frame.s
            }
            VButton {
                objectName: "wizardSaveDraft"
                role: VButton.Secondary
                look: WizardLooks.bordered
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2913 Save draft"
                onTapped: frame.wizard.saveDraftNotice()
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: "\u22EF"
                color: AppColors.mutedText
                font.pixelSize: 16 * frame.s
            }
        }
    }

    // Rail and main panel.
    Item {
        id: middle
        anchors.top: chrome.bottom
        anchors.bottom: footer.top
        width: parent.width

        Rectangle {
            id: rail
            objectName: "wizardRail"
            width: 252
            height: parent.height
            color: AppColors.surface
            Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: AppColors.line }
            Column {
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 6
                VText {
                    objectName: "wizardRailHeader"
                    text: frame.wizard.railHeader
                    color: AppColors.mutedText
                    font.pixelSize: 11 * frame.s
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: frame.wizard.railRows
                    delegate: Rectangle {
                        id: rectangleDelegate
                        objectName: "wizardRailRow"
                        required property var model
                        required property int index
                        readonly property bool current: model.stepState === "current"
                        width: parent.width
                        height: Math.max(44, rowText.implicitHeight + 12)
                        radius: 6
                        color: current ? AppColors.infoBg : "transparent"
                        Rectangle {
                            id: marker
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: 22
                            height: 22
                            radius: 11
                            color: rectangleDelegate.model.stepState === "done" ? AppColors.successFg
                                 : parent.current ? frame.blue : AppColors.pillBg
                            VText {
                                anchors.centerIn: parent
                                text: rectangleDelegate.model.stepState === "done" ? "\u2713" : rectangleDelegate.model.number
                                color: rectangleDelegate.model.stepState === "later" ? AppColors.textSecondary : "white"
                                font.pixelSize: 11 * frame.s
                                font.weight: Font.DemiBold
                            }
                        }
                        Column {
                            id: rowText
                            anchors.left: marker.right
                            anchors.leftMargin: 10
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            VText {
                                width: parent.width
                                elide: Text.ElideRight
                                text: rectangleDelegate.model.title
                                color: rectangleDelegate.current ? AppColors.infoFg : AppColors.textPrimary
                                font.pixelSize: 13 * frame.s
                                font.weight: rectangleDelegate.current ? Font.DemiBold : Font.Normal
                            }
                            VText {
                                width: parent.width
                                elide: Text.ElideRight
                                text: rectangleDelegate.model.subtitle
                                color: rectangleDelegate.current ? AppColors.infoFg : AppColors.textSecondary
                                font.pixelSize: 11 * frame.s
                            }
                        }
                        TapHandler { onTapped: frame.wizard.jumpToStep(rectangleDelegate.index) }
                    }
                }
            }
            Rectangle {
                objectName: "wizardKeyboardCard"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16
                x: 16
                width: parent.width - 32
                height: keys.implicitHeight + 20
                radius: 6
                color: AppColors.pillBg
                Column {
                    id: keys
                    x: 10
                    y: 10
                    width: parent.width - 20
                    VText { text: "Keyboard"; font.pixelSize: 11 * frame.s; font.weight: Font.DemiBold }
                    // Each key with what it does stays on one line: two pairs a row while they fit, else one.
                    Grid {
                        readonly property bool wide: Math.max(k0.implicitWidth, k2.implicitWidth)
                                                     + Math.max(k1.implicitWidth, k3.implicitWidth) + columnSpacing <= keys.width
                        columns: wide ? 2 : 1
                        columnSpacing: 14
                        rowSpacing: 1
                        VText { id: k0; text: "Enter — next step"; color: AppColors.textSecondary; font.pixelSize: 10 * frame.s }
                        VText { id: k1; text: "Esc — back"; color: AppColors.textSecondary; font.pixelSize: 10 * frame.s }
                        VText { id: k2; text: "Ctrl+S — save draft"; color: AppColors.textSecondary; font.pixelSize: 10 * frame.s }
                        VText { id: k3; text: "Ctrl+Enter — post"; color: AppColors.textSecondary; font.pixelSize: 10 * frame.s }
                    }
                }
            }
        }

        Item {
            id: main
            anchors.left: rail.right
            anchors.right: parent.right
            height: parent.height
            Column {
                id: heading
                x: 28
                y: 20
                width: parent.width - 56
                spacing: 4
                VText {
                    objectName: "wizardStepTitle"
                    text: frame.wizard.stepTitle
                    font.pixelSize: 18 * frame.s
                    font.weight: Font.DemiBold
                }
                VText {
                    objectName: "wizardStepDescription"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: frame.wizard.stepDescription
                    color: AppColors.textSecondary
                    font.pixelSize: 12 * frame.s
                }
            }
            ScrollView {
                id: bodyScroll
                objectName: "wizardBodyScroll"
                anchors.top: heading.bottom
                anchors.topMargin: 16
                anchors.bottom: parent.bottom
                x: 28
                width: parent.width - 56
                contentWidth: availableWidth
                clip: true
                BoundLoader {
                    width: bodyScroll.availableWidth
                    sourceComponent: frame.wizard.body === AddVoucherWizardScreenState.Basics ? basicsBody
                                   : frame.wizard.body === AddVoucherWizardScreenState.Party ? partyBody
                                   : frame.wizard.body === AddVoucherWizardScreenState.Items ? itemsBody
                                   : frame.wizard.body === AddVoucherWizardScreenState.Taxes ? taxesBody
                                   : frame.wizard.body === AddVoucherWizardScreenState.LedgerLines ? linesBody
                                   : frame.wizard.body === AddVoucherWizardScreenState.Review ? reviewBody : notBuiltBody
                }
            }
        }
    }

    Component {
        id: basicsBody
        BasicsStep { wizard: frame.wizard }
    }

    Component {
        id: partyBody
        PartyStep { wizard: frame.wizard }
    }

    Component {
        id: itemsBody
        ItemsStep { wizard: frame.wizard }
    }

    Component {
        id: taxesBody
        TaxesStep { wizard: frame.wizard }
    }

    Component {
        id: linesBody
        LedgerLinesStep { wizard: frame.wizard }
    }

    Component {
        id: reviewBody
        ReviewStep { wizard: frame.wizard }
    }

    Component {
        id: notBuiltBody
        VText {
            objectName: "wizardStepNotBuilt"
            text: "This screen is not built yet."
            color: AppColors.mutedText
            font.pixelSize: 14 * frame.s
        }
    }

    // Footer.
    Rectangle {
        id: footer
        objectName: "wizardFooter"
        anchors.bottom: parent.bottom
        width: parent.width
        height: Math.max(64, footerRow.implicitHeight + 16)
        color: AppColors.surface
        Rectangle { width: parent.width; height: 1; color: AppColors.line }
        Row {
            id: footerRow
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 32
            Repeater {
                model: frame.wizard.footerFigures
                delegate: Column {
                    id: columnDelegate
                    required property var model
                    required property int index
                    objectName: "wizardFigure"
                    property string caption: model.caption
                    property string value: model.value
                    VText { text: columnDelegate.model.caption; color: AppColors.textSecondary; font.pixelSize: 11 * frame.s }
                    VText {
                        text: columnDelegate.model.value
                        font.pixelSize: (columnDelegate.index === 2 ? 16 : 13) * frame.s
                        font.weight: columnDelegate.index === 2 ? Font.DemiBold : Font.Medium
                    }
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            VButton {
                objectName: "wizardBack"
                role: VButton.Secondary
                look: WizardLooks.bordered
                color: frame.wizard.backMuted ? AppColors.mutedText : AppColors.textPrimary
                text: "Back"
                onTapped: frame.wizard.goBack()
            }
            VButton {
                objectName: "wizardMain"
                role: VButton.Primary
                look: WizardLooks.main
                text: frame.wizard.mainButtonText + (frame.wizard.posting ? "" : frame.wizard.lastStep ? "  \u27A4" : "  \u2192")
                opacity: frame.wizard.posting ? 0.6 : 1
                onTapped: if (!frame.wizard.posting) frame.wizard.goNext()
            }
        }
    }
}
