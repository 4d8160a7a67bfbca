// The UI toolkit's quads: texture times vertex colour, blended by alpha.
//! blend alpha
//! queue transparent
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * v_color; }
