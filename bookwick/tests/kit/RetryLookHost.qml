import QtQuick
import Velmora

// The kit's retry action drawn in an area's button look: alone, with a value of its call site's own, and
// under a prompt's sentence; one without a look beside them.
Column {
    id: host
    width: 400
    property int retries: 0
    VButtonLook {
        id: boxLook
        color: "#f0f0f0"
        fill: "#202428"
        hoverFill: "#2a2e33"
        pressFill: "#34383d"
        borderColor: "#50555c"
        borderWidth: 1
        radius: 8
        padding: 14
        verticalPadding: 9
        minHeight: 48
    }
    RetryAction { objectName: "lookRetry"; textName: "lookRetryText"; look: boxLook; onRetried: host.retries++ }
    RetryAction { objectName: "ownRadiusRetry"; look: boxLook; radius: 3; color: "red" }
    RetryPrompt { width: 400; text: "Could not be read."; actionName: "promptRetry"; actionLook: boxLook }
    RetryAction { objectName: "plainRetry" }
}
