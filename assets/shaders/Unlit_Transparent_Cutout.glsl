// Opaque where alpha reaches _Cutoff.x, nothing elsewhere: hard-edged sprites that
// write depth. Samples by source, so characters of many sheets share a draw call.
//! blend opaque
//! queue opaque
//! sources 16
//! param _Color 1 1 1 1
//! param _Cutoff 0.5 0 0 0
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
uniform vec4 _Cutoff;
out vec4 fragColor;
void main() {
    vec4 c = SampleSource(v_uv) * v_color * _Color;
    if (c.a < _Cutoff.x) discard;
    fragColor = vec4(c.rgb, 1.0);
}
