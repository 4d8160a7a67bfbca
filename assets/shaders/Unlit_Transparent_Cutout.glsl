// Opaque where alpha reaches _Cutoff.x, nothing elsewhere: hard-edged sprites that
// write depth.
//! blend opaque
//! queue opaque
//! param _Color 1 1 1 1
//! param _Cutoff 0.5 0 0 0
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _Cutoff;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color * _Color;
    if (c.a < _Cutoff.x) discard;
    fragColor = vec4(c.rgb, 1.0);
}
