import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The GST company sheet: a company's short name and GSTIN, how it signs in to the portal, and its sign-in
// details. Answers the saved company's name; nothing when cancelled or dismissed.
BottomSheet {
    id: sheet
    objectName: "gstCompanySheet"
    property alias sheetState: viewState
    property string answer: ""
    signal answered(var answer)
    readonly property real s: AppTypography.scale

    GstCompanySheetState { id: viewState }
    Connections {
        target: viewState
        function onFinished(name) { sheet.answer = name; sheet.close() }
    }
    dragHandle: true
    maxHeightRatio: 0.96
    onAboutToShow: viewState.setShown(true)
    onClosed: {
        viewState.dismissed()
        answered(answer === "" ? undefined : answer)
    }

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Flickable {
        id: scroller
        objectName: "gstCompanySheetScroll"
        implicitHeight: body.implicitHeight + 40
        contentHeight: body.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        GstThemed {
            x: 28
            y: 16
            width: scroller.width - 56
            height: body.implicitHeight
            Column {
                id: body
                width: parent.width
                spacing: 16
                VText {
                    objectName: "gstCompanyTitle"
                    width: parent.width
                    text: viewState.title
                    color: AppColors.textPrimary
                    font.pixelSize: 18 * sheet.s
                    font.weight: Font.Bold
                }
                VText {
                    width: parent.width
                    text: "Your sign-in details stay on this computer. They are never sent anywhere except the GST portal."
                    color: AppColors.textSecondary
                    font.pixelSize: 12.5 * sheet.s
                    wrapMode: Text.Wrap
                }
                Row {
                    width: parent.width
                    spacing: 14
                    GstField {
                        width: (parent.width - parent.spacing) / 2
                        label: "Company name"
                        fieldName: "gstCompanyName"
                        placeholder: viewState.namePlaceholder
                        hint: viewState.nameHint
                        text: viewState.name
                        enabled: !viewState.editing && !viewState.saving
                        onEdited: function(t) { viewState.name = t }
                    }
                    GstField {
                        width: (parent.width - parent.spacing) / 2
                        label: viewState.gstinLabel
                        fieldName: "gstCompanyGstin"
                        text: viewState.gstin
                        enabled: !viewState.saving
                        onEdited: function(t) { viewState.gstin = t }
                    }
                }
                VText {
                    width: parent.width
                    text: "How should we sign in to the portal?"
                    color: AppColors.textPrimary
                    font.pixelSize: 13 * sheet.s
                    font.weight: Font.DemiBold
                }
                Row {
                    id: cards
                    width: parent.width
                    spacing: 12
                    readonly property real cardHeight: Math.max(portalCard.implicitHeight, otpCard.implicitHeight)
                    GstModeCard {
                        id: portalCard
                        objectName: "gstModePortal"
                        width: (parent.width - parent.spacing) / 2
                        height: cards.cardHeight
                        title: "Username and password"
                        line: "We sign in for you. Nothing to do at download time."
                        chosen: !viewState.otp
                        onTapped: viewState.chooseMode(GstCompanySheetState.Portal)
                    }
                    GstModeCard {
                        id: otpCard
                        objectName: "gstModeOtp"
                        width: (parent.width - parent.spacing) / 2
                        height: cards.cardHeight
                        title: "One-time code"
                        line: "No password kept. You type a code each time you download."
                        chosen: viewState.otp
                        onTapped: viewState.chooseMode(GstCompanySheetState.Otp)
                    }
                }
                GstField {
                    width: parent.width
                    label: "GST portal username"
                    fieldName: "gstCompanyUsername"
                    hint: viewState.userHelp
                    text: viewState.username
                    enabled: !viewState.saving
                    onEdited: function(t) { viewState.username = t }
                }
                GstSetupNote {
                    visible: viewState.otp
                    width: parent.width
                    gsp: viewState.setupGsp
                    asp: viewState.setupAsp
                }
                GstField {
                    visible: !viewState.otp
                    width: parent.width
                    label: "GST portal password"
                    fieldName: "gstCompanyPassword"
                    hint: viewState.passwordHint
                    text: viewState.password
                    hidden: !viewState.passwordShown
                    withEye: true
                    enabled: !viewState.saving
                    onEyeTapped: viewState.togglePassword()
                    onEdited: function(t) { viewState.password = t }
                    onSubmitted: if (!viewState.saving) viewState.save()
                }
                VText {
                    objectName: "gstCompanyError"
                    visible: viewState.error !== ""
                    width: parent.width
                    text: viewState.error
                    color: AppColors.gstFailure
                    font.pixelSize: 12.5 * sheet.s
                    wrapMode: Text.Wrap
                }
                GstSheetActions {
                    width: parent.width
                    confirmLabel: "Save"
                    busy: viewState.saving
                    confirmName: "gstCompanySave"
                    cancelName: "gstCompanyCancel"
                    confirmActive: true
                    onConfirmed: viewState.save()
                    onCancelled: viewState.cancelSheet()
                }
            }
        }
    }
}
